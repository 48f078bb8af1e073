#pragma once
// Keeps ENet initialised while anything uses it: every ENet user holds an EnetLibrary.

namespace netcode {

class EnetLibrary {
 public:
  EnetLibrary();
  ~EnetLibrary();
  EnetLibrary(const EnetLibrary&) = delete;
  EnetLibrary& operator=(const EnetLibrary&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace netcode
