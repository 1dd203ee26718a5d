// A pxlib document whose file lives in memory. pxlib does many small seeks,
// reads and writes per record; on a real file they are system calls and
// 2,000,000 rows take minutes, in memory seconds. pxlib takes a FILE* when it
// creates the file (a fopencookie stream over our buffer) and then calls the
// document's own read, write, seek and tell functions, which we point
// straight at the buffer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/status.h"

extern "C" {
#include <paradox.h>
}

namespace mkappdb {

using agendo::ErrorCode;
using agendo::Status;

struct PxFieldLayout {
  const char* name;
  char type;  // pxfShort, pxfDate, pxfAlpha ...
  int size;
};

class PxMemoryDoc {
 public:
  PxMemoryDoc();
  ~PxMemoryDoc();
  PxMemoryDoc(const PxMemoryDoc&) = delete;
  PxMemoryDoc& operator=(const PxMemoryDoc&) = delete;

  // fileType: pxfFileTypIndexDB or pxfFileTypPrimIndex.
  Status Create(const std::vector<PxFieldLayout>& fields, int fileType);
  // Closes the document; bytes() then holds the whole file.
  Status Close();

  pxdoc_t* doc() { return doc_; }
  std::string& bytes() { return bytes_; }
  // pxlib's error texts so far (warnings left out).
  const std::string& errors() const { return errors_; }

 private:
  static void OnError(pxdoc_t* doc, int type, const char* message, void* data);
  static std::size_t Read(pxdoc_t* doc, pxstream_t*, std::size_t n, void* buffer);
  static std::size_t Write(pxdoc_t* doc, pxstream_t*, std::size_t n, void* buffer);
  static int Seek(pxdoc_t* doc, pxstream_t*, long offset, int whence);
  static long Tell(pxdoc_t* doc, pxstream_t*);
  static PxMemoryDoc* Of(pxdoc_t* doc);
  static ssize_t CookieRead(void* self, char* buffer, std::size_t n);
  static ssize_t CookieWrite(void* self, const char* buffer, std::size_t n);
  static int CookieSeek(void* self, off64_t* offset, int whence);

  std::size_t ReadAt(void* buffer, std::size_t n);
  std::size_t WriteAt(const void* buffer, std::size_t n);
  bool SeekTo(long long offset, int whence);

  pxdoc_t* doc_ = nullptr;
  FILE* cookie_ = nullptr;
  bool open_ = false;
  std::string bytes_;
  std::size_t pos_ = 0;
  std::string errors_;
};

}  // namespace mkappdb
