/*
 * Lets pxlib build a file in a byte string. Two sets of callbacks, one for the stdio stream that
 * pxlib needs at creation and one for pxlib's own calls afterwards, share the same buffer,
 * position and helper functions. Create must come first, then the caller's work on the document,
 * then Close, after which the bytes are complete. Errors that pxlib reports on the way are
 * gathered and decide the result of Close.
 */
#include "tools/px_memory.h"

#include <algorithm>
#include <cstring>

namespace mkappdb {

namespace {

void BootOnce() {
  static bool booted = false;
  if (!booted) {
    PX_boot();
    booted = true;
  }
}

}  // namespace

PxMemoryDoc::PxMemoryDoc() {
  BootOnce();
  // Passing this as user data is how the static callbacks find their object again, so it must stay
  // at one address while the document lives.
  doc_ = PX_new3(&PxMemoryDoc::OnError, nullptr, nullptr, nullptr, this);
}

PxMemoryDoc::~PxMemoryDoc() {
  if (doc_ != nullptr) {
    if (open_) PX_close(doc_);
    PX_delete(doc_);
  }
  // The stream goes last: fclose may still flush through CookieWrite, which needs the buffer to
  // exist.
  if (cookie_ != nullptr) fclose(cookie_);
}

// Errors are joined, as in "a; b", so a later one does not hide the first.
void PxMemoryDoc::OnError(pxdoc_t*, int type, const char* message, void* data) {
  if (type == PX_Warning || data == nullptr) return;
  std::string& errors = static_cast<PxMemoryDoc*>(data)->errors_;
  if (!errors.empty()) errors += "; ";
  errors += message != nullptr ? message : "unknown error";
}

PxMemoryDoc* PxMemoryDoc::Of(pxdoc_t* doc) {
  return static_cast<PxMemoryDoc*>(doc->errorhandler_user_data);
}

// Gives fewer bytes near the end: with 10 bytes and position 8, a request for 4 returns 2, and the
// next returns 0.
std::size_t PxMemoryDoc::ReadAt(void* buffer, std::size_t n) {
  if (pos_ >= bytes_.size()) return 0;
  std::size_t k = std::min(n, bytes_.size() - pos_);
  std::memcpy(buffer, bytes_.data() + pos_, k);
  pos_ += k;
  return k;
}

std::size_t PxMemoryDoc::WriteAt(const void* buffer, std::size_t n) {
  // After a seek past the end, resize fills the gap with zero bytes.
  if (pos_ + n > bytes_.size()) bytes_.resize(pos_ + n);
  std::memcpy(bytes_.data() + pos_, buffer, n);
  pos_ += n;
  return n;
}

bool PxMemoryDoc::SeekTo(long long offset, int whence) {
  long long base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<long long>(pos_)
                                        : static_cast<long long>(bytes_.size());
  // A target before the start is refused and the position stays; one past the end is allowed.
  if (base + offset < 0) return false;
  pos_ = static_cast<std::size_t>(base + offset);
  return true;
}

std::size_t PxMemoryDoc::Read(pxdoc_t* doc, pxstream_t*, std::size_t n, void* buffer) {
  return Of(doc)->ReadAt(buffer, n);
}
std::size_t PxMemoryDoc::Write(pxdoc_t* doc, pxstream_t*, std::size_t n, void* buffer) {
  return Of(doc)->WriteAt(buffer, n);
}
int PxMemoryDoc::Seek(pxdoc_t* doc, pxstream_t*, long offset, int whence) {
  return Of(doc)->SeekTo(offset, whence) ? 0 : -1;
}
long PxMemoryDoc::Tell(pxdoc_t* doc, pxstream_t*) { return static_cast<long>(Of(doc)->pos_); }

ssize_t PxMemoryDoc::CookieRead(void* self, char* buffer, std::size_t n) {
  return static_cast<ssize_t>(static_cast<PxMemoryDoc*>(self)->ReadAt(buffer, n));
}
ssize_t PxMemoryDoc::CookieWrite(void* self, const char* buffer, std::size_t n) {
  return static_cast<ssize_t>(static_cast<PxMemoryDoc*>(self)->WriteAt(buffer, n));
}
// The stream expects the new absolute position back in offset, whatever whence was.
int PxMemoryDoc::CookieSeek(void* self, off64_t* offset, int whence) {
  auto* me = static_cast<PxMemoryDoc*>(self);
  if (!me->SeekTo(*offset, whence)) return -1;
  *offset = static_cast<off64_t>(me->pos_);
  return 0;
}

Status PxMemoryDoc::Create(const std::vector<PxFieldLayout>& fields, int fileType) {
  if (doc_ == nullptr) {
    return {ErrorCode::Unwritable, "pxlib: cannot make a document"};
  }
  // pxlib frees the field list and names itself, so they come from its allocator.
  auto* list = static_cast<pxfield_t*>(
      doc_->malloc(doc_, fields.size() * sizeof(pxfield_t), "mkappdb fields"));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    list[i].px_fname = PX_strdup(doc_, fields[i].name);
    list[i].px_ftype = fields[i].type;
    list[i].px_flen = fields[i].size;
    list[i].px_fdc = 0;
  }
  cookie_io_functions_t io{&PxMemoryDoc::CookieRead, &PxMemoryDoc::CookieWrite,
                           &PxMemoryDoc::CookieSeek, nullptr};
  cookie_ = fopencookie(this, "w+", io);
  if (cookie_ == nullptr) {
    return {ErrorCode::Unwritable, "cannot open a memory stream"};
  }
  if (PX_create_fp(doc_, list, static_cast<int>(fields.size()), cookie_, fileType) < 0) {
    return {ErrorCode::Unwritable, "pxlib: cannot create the file: " + errors_};
  }
  // Set after success alone, so the destructor does not close a document that failed to open.
  open_ = true;
  // What creation wrote may still sit in the stream's own buffer. It must reach the bytes before
  // the calls below bypass the stream, or a later flush would put old data over new.
  fflush(cookie_);
  doc_->read = doc_->px_stream->read = &PxMemoryDoc::Read;
  doc_->write = doc_->px_stream->write = &PxMemoryDoc::Write;
  doc_->seek = doc_->px_stream->seek = &PxMemoryDoc::Seek;
  doc_->tell = doc_->px_stream->tell = &PxMemoryDoc::Tell;
  return {};
}

Status PxMemoryDoc::Close() {
  if (open_) {
    PX_close(doc_);
    open_ = false;
  }
  // Looked at after PX_close, since closing can report errors too.
  if (!errors_.empty()) return {ErrorCode::Unwritable, "pxlib: " + errors_};
  return {};
}

}  // namespace mkappdb
