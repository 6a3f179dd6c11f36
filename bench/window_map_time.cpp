// Milliseconds from starting a program until the X server maps its window, told by the server's
// own event rather than by asking over and over (which costs the machine work while the program
// starts). The program is then ended.
//   window_map_time [--faults] TITLE_PREFIX PROGRAM [ARGUMENT...]
// The window is the first top-level window mapped whose title (_NET_WM_NAME, else WM_NAME)
// begins with TITLE_PREFIX. The program's output is discarded. With --faults, the time is
// followed by the page faults the program's process had taken when its window was mapped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool TitleBegins(Display* display, Window window, const std::string& prefix) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title = reinterpret_cast<char*>(data);
    XFree(data);
  } else if (char* name = nullptr; XFetchName(display, window, &name) && name) {
    title = name;
    XFree(name);
  }
  return title.compare(0, prefix.size(), prefix) == 0;
}

// The minor page faults of a running process: the tenth field of /proc/PID/stat, counted after
// the command name, which is in parentheses and may hold spaces.
long MinorFaults(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::size_t at = nameEnd + 2;  // the third field, the state
  for (int field = 3; field < 10; ++field) {
    at = stat.find(' ', at);
    if (at == std::string::npos) return -1;
    ++at;
  }
  return std::strtol(stat.c_str() + at, nullptr, 10);
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool faults = argc > 1 && std::strcmp(argv[1], "--faults") == 0;
  if (faults) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_map_time [--faults] TITLE_PREFIX PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_map_time: no X display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t program = fork();
  if (program == 0) {
    const int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  if (program < 0) return 1;

  const std::string prefix = argv[1];
  XEvent event;
  for (;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify && TitleBegins(display, event.xmap.window, prefix)) break;
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  if (faults) {
    std::printf("%.1f %ld\n", elapsed.count(), MinorFaults(program));
  } else {
    std::printf("%.1f\n", elapsed.count());
  }
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  return 0;
}
