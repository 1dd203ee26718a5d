// The --vdir folder's update over a file of another program's making: the
// input (after a flag byte) is the bytes of x.ics in the folder. Whatever
// they are, the file is changed only when it holds one item with one of
// agendo's UIDs: rewritten in place when the run puts that UID, removed
// when it does not; the item put is in the folder afterwards, and no
// temporary file is left.
#include <cstdint>
#include <filesystem>
#include <string>

#include "export/vdir_folder.h"
#include "fuzz/fuzz_input.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

constexpr const char* kUid = "0123456789abcdef@agendo";

std::string Item(const std::string& uid) {
  return "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:" + uid +
         "\r\nDTSTAMP:20250106T093000Z\r\nSUMMARY:x\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace agendo;
  namespace fs = std::filesystem;
  fuzz::FuzzInput in(data, size);
  const bool ownUid = in.Bool();
  const std::string file = in.Bytes(in.Left());

  const std::string folder = testing::ProcessTempDir().File("vdir");
  fs::remove_all(folder);
  fs::create_directory(folder);
  const std::string path = folder + "/x.ics";
  testing::WriteWholeFile(path, file);

  const std::string found = exporting::UidInText(file);
  FUZZ_CHECK(found.find("\r\n") == std::string::npos, file);
  const bool agendos = exporting::IsAgendoUid(found);
  const std::string uid = ownUid && agendos ? found : kUid;

  exporting::VdirUpdate update(folder);
  FUZZ_CHECK(update.Scan().ok(), file);
  const Status put = update.Put(uid, Item(uid));
  FUZZ_CHECK(put.ok(), put.message());
  FUZZ_CHECK(update.RemoveStale().ok(), file);

  const std::string after = testing::ReadWholeFile(path);
  if (!agendos) {
    FUZZ_CHECK(after == file, file);
  } else if (found == uid) {
    FUZZ_CHECK(after == Item(uid) || after == file, file);
  } else {
    FUZZ_CHECK(!fs::exists(path), file);
  }
  const std::string placed =
      found == uid && agendos ? path : folder + "/" + exporting::VdirFileName(uid);
  FUZZ_CHECK(exporting::UidInText(testing::ReadWholeFile(placed)) == uid, file);
  for (const auto& entry : fs::directory_iterator(folder))
    FUZZ_CHECK(entry.path().filename().string().rfind(".agendo-", 0) != 0, file);
  return 0;
}
