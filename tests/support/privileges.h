// Tests of what file permissions forbid, which root is never forbidden.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sw::test {

// Runs `body` where file permissions hold and returns the lines it gives back. No permission
// stops root, so when the tests run as root the body runs in a child process as the user
// nobody; `restrict` takes away what the body must not be allowed, when not root.
std::vector<std::string> without_privileges(const std::function<void()>& restrict,
                                            const std::function<std::vector<std::string>()>& body);

}  // namespace sw::test
