#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::testing {

// A picture whose every pixel differs from its neighbours, so that a shifted, scaled or
// recoloured copy shows.
inline QImage PatternPicture(int width, int height, int seed = 0) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.setPixel(x, y, qRgb((x * 37 + seed * 11) % 256, (y * 53 + seed * 7) % 256, (x * y + seed) % 256));
    }
  }
  return picture;
}

// Same size in pixels and the same colour and opacity in every pixel, whatever the formats.
inline bool SamePixels(const QImage& a, const QImage& b) {
  if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// Ends the test program with a message when the scope it guards has not ended within `seconds`:
// a read that would take minutes fails the run instead of holding it up. It measures nothing;
// the seconds are many times what the guarded work needs.
class Watchdog {
 public:
  Watchdog(int seconds, std::string what)
      : what_(std::move(what)), thread_([this, seconds] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "watchdog: %s did not end within %d s\n", what_.c_str(), seconds);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// A file under a path given as the file system's own bytes, which need not be UTF-8: Qt can
// neither name such a file nor remove it with its folder. Removed again at the end.
class NativeFile {
 public:
  NativeFile(QByteArray nativePath, const QByteArray& bytes) : path_(std::move(nativePath)) {
    const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    const bool complete = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    written_ = ::close(fd) == 0 && complete;
  }
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { ::unlink(path_.constData()); }

  bool written() const { return written_; }
  const QByteArray& path() const { return path_; }

 private:
  QByteArray path_;
  bool written_ = false;
};

// A temporary folder to put picture files in.
class PictureFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  QString PathOf(const QString& name) const { return folder_.filePath(name); }
  QString WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(PathOf(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  QString WritePicture(const QString& name, const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format));
    return WriteBytes(name, bytes);
  }
  QString Fifo(const QString& name) {
    const QString path = PathOf(name);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
  }

  QTemporaryDir folder_;
};

}  // namespace ostrel::testing
