/*
 * Counts live holders under a mutex: the first constructor initialises ENet, later ones share its
 * result, and the last destructor shuts it down.
 */
#include "netcode/transport/EnetLibrary.hpp"

#include <enet/enet.h>

#include <mutex>

namespace netcode {

namespace {
std::mutex mutex;
int users = 0;
bool initialised = false;
}  // namespace

EnetLibrary::EnetLibrary() {
  std::lock_guard lock(mutex);
  if (users++ == 0) initialised = enet_initialize() == 0;
  ok_ = initialised;
}

EnetLibrary::~EnetLibrary() {
  std::lock_guard lock(mutex);
  if (--users == 0 && initialised) {
    enet_deinitialize();
    initialised = false;
  }
}

}  // namespace netcode
