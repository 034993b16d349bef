/*
 * Hands the body's lines from the forked child to the parent through a pipe, each ended by a
 * newline; a failed pipe or child comes back as a line of its own.
 */
#include "support/privileges.h"

#include <sys/wait.h>
#include <unistd.h>

namespace sw::test {

std::vector<std::string> without_privileges(const std::function<void()>& restrict,
                                            const std::function<std::vector<std::string>()>& body) {
  if (::geteuid() != 0) {
    restrict();
    return body();
  }
  int out[2];
  if (::pipe(out) != 0) return {"pipe failed"};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    std::string text;
    for (const auto& line : body()) text += line + "\n";
    // One write may take only part of the text.
    for (size_t done = 0; done < text.size();) {
      ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  // Read to the end before waiting: a child with more text than the pipe holds would block and
  // never exit.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"the unprivileged child failed"};
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

}  // namespace sw::test
