// A verifier program for end-to-end tests of the services that are not about verification: it speaks
// the score verifier's line protocol (a replay a line in, a verdict a line out) and believes what each
// replay claims, so a test can post scores it chose through a real relay.
#include <iostream>
#include <string>

#include "support/ClaimingVerifier.hpp"

int main() {
  for (std::string line; std::getline(std::cin, line);) std::cout << testsupport::ClaimingVerifier::VerdictOf(line) << std::endl;
  return 0;
}
