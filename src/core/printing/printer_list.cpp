/*
 * Fetches the installed printers by running the helper program and parsing its NUL-ended fields
 * into a PrinterList. RunForOutput spawns the program with its standard input on /dev/null and its
 * standard output on a close-on-exec pipe. It reads up to a 16 MiB cap, then reaps the child and
 * accepts only exit status 0. ParsePrinterList reads the fields as keyword records: printer
 * records come first, then one papers record naming a listed printer, then paper records.
 * FetchPrinterList joins the two and fills `error` on either failure.
 */
#include "printing/printer_list.h"

#include "printing/printer_list_format.h"

#include <QDir>
#include <QList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The caller's environment, passed on to the spawned program.
extern char** environ;

namespace ostrel {
namespace {

// Far more than any printer list; a helper that writes more is not the one expected.
constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;

// An empty or non-numeric field gives nullopt; toInt reads base 10 and rejects trailing text.
std::optional<int> ToNumber(const QByteArray& field) {
  bool ok = false;
  const int value = field.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// Runs the program with no arguments, its standard input empty, and gives what it wrote, or
// nullopt when it could not run or did not end with status 0. Not QProcess: this runs on a plain
// helper thread while the Qt application is being built.
std::optional<QByteArray> RunForOutput(const QByteArray& program, QString* error) {
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the spawned program; only the standard-output copy
  // that dup2 makes survives exec.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  QByteArray path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // posix_spawn returns its error number instead of setting errno. The parent's write end is
  // closed already, so read sees end of file once the child exits.
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    *error = QString::fromLocal8Bit(program) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(spawned));
    return std::nullopt;
  }

  QByteArray output;
  char buffer[4096];
  bool tooLong = false;
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // The cap is checked before appending, so the output never exceeds 16 MiB; closing the read
    // end afterwards makes the child's further writes fail instead of blocking waitpid.
    if (output.size() + got > kMaxOutputBytes) {
      tooLong = true;
      break;
    }
    output.append(buffer, got);
  }
  ::close(pipeEnds[0]);
  int status = 0;
  // Retried on EINTR so the child is always reaped, whatever ended the read loop.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal fails WIFEXITED; the message shows the raw wait status.
  if (tooLong || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = QString::fromLocal8Bit(program) + (tooLong ? QStringLiteral(" wrote too much")
                                                        : QStringLiteral(" failed (status %1)").arg(status));
    return std::nullopt;
  }
  return output;
}

}  // namespace

const PrinterList::Printer* PrinterList::Find(const QString& name) const {
  for (const Printer& printer : printers) {
    if (printer.name == name) return &printer;
  }
  return nullptr;
}

std::optional<PrinterList> ParsePrinterList(const QByteArray& output) {
  // Every field ends in a NUL, so splitting leaves one empty piece after the last one: "a\0b\0"
  // splits into a, b and an empty piece, and empty output leaves no fields.
  if (!output.isEmpty() && !output.endsWith('\0')) return std::nullopt;
  QList<QByteArray> fields = output.split('\0');
  fields.removeLast();  // after the last NUL
  PrinterList list;
  bool papersSeen = false;
  qsizetype at = 0;
  // Points at the next `count` fields and moves past them, or gives null without moving, so a
  // truncated record fails the whole parse.
  const auto take = [&fields, &at](qsizetype count) -> const QByteArray* {
    if (at + count > fields.size()) return nullptr;
    const QByteArray* first = &fields[at];
    at += count;
    return first;
  };
  while (at < fields.size()) {
    const QByteArray keyword = fields[at++];
    // The papersSeen checks fix the order; a second papers record, or a printer record after one,
    // falls to the else and fails.
    if (keyword == kPrinterRecord && !papersSeen) {
      const QByteArray* f = take(3);
      if (!f || f[0].isEmpty() || (f[1] != "0" && f[1] != "1")) return std::nullopt;
      list.printers.push_back({QString::fromUtf8(f[0]), f[1] == "1", QString::fromUtf8(f[2])});
    } else if (keyword == kPapersRecord && !papersSeen) {
      const QByteArray* f = take(1);
      if (!f || !list.Find(QString::fromUtf8(f[0]))) return std::nullopt;
      list.papersOf = QString::fromUtf8(f[0]);
      papersSeen = true;
    } else if (keyword == kPaperRecord && papersSeen) {
      const QByteArray* f = take(4);
      if (!f) return std::nullopt;
      const auto index = ToNumber(f[0]), width = ToNumber(f[1]), length = ToNumber(f[2]);
      if (!index || !width || !length || *index < 0) return std::nullopt;
      // The codes end where the paper list's do: at 0xFFFF.
      if (kFirstListedPaperCode + *index > 0xFFFF) continue;
      list.papers.push_back(ListedPaper(static_cast<PaperCode>(kFirstListedPaperCode + *index), *width, *length,
                                        QString::fromUtf8(f[3])));
    } else {
      return std::nullopt;
    }
  }
  // A list of printers names whose papers it gives.
  if (!list.printers.empty() && !papersSeen) return std::nullopt;
  // Output with no printers and no papers record gives an empty, valid list.
  return list;
}

std::optional<PrinterList> FetchPrinterList(const QString& folder, QString* error) {
  // The path is encoded to the file system's bytes; posix_spawn runs it by path, without searching
  // PATH.
  const auto output = RunForOutput(QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kPrinterListProgram))), error);
  if (!output) return std::nullopt;
  auto list = ParsePrinterList(*output);
  // Only a well-formed run reaches here; RunForOutput has already set `error` on the other
  // failures.
  if (!list) *error = QString::fromLatin1(kPrinterListProgram) + QStringLiteral(" wrote no printer list");
  return list;
}

}  // namespace ostrel
