#pragma once

#include <QByteArray>
#include <QFile>

// This process's memory as /proc/self/status tells it, for the benchmarks.

// A line's figure in MiB: "VmHWM:" (the peak so far) or "VmRSS:" (resident now); 0 when unknown.
inline double StatusMiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024;
  }
  return 0;
}

// Starts the peak (VmHWM) again from what is resident now.
inline void ResetPeakMemory() {
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}
