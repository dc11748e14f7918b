// The dump folder and the addresses of records in the ArchivesSpace
// interfaces.
#include "archivesspace/as_assistant.h"

namespace vellory {

// The folder DumpFilePath puts before a file name, with or without a closing "/". It starts empty,
// and while it is empty DumpFilePath refuses every name, so it has to be set first.
std::string gDumpFolder;

// On failure path stays empty and error holds the reason; on success error is emptied. Nothing is
// created or opened here.
bool DumpFilePath(std::string_view file_name, std::string& path, std::string& error) {
  path.clear();
  if (gDumpFolder.empty()) {
    error = "No dump folder is set: the file \"" + std::string(file_name) + "\" was not written.";
    return false;
  }
  bool plain = !file_name.empty() && file_name.size() <= 200 && file_name != "." && file_name != "..";
  // The cast matters where char is signed: without it the octets of a UTF-8 letter would be
  // negative and count as control characters.
  for (char c : file_name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) plain = false;
  if (!plain) {
    error = "The dump file name \"" + std::string(file_name) + "\" is not a plain file name.";
    return false;
  }
  path = gDumpFolder;
  // "/tmp/d" and "/tmp/d/" both give "/tmp/d/x.txt" for "x.txt".
  if (path.back() != '/') path += '/';
  path += file_name;
  error.clear();
  return true;
}

// An archival object id takes precedence, and repository_id is then ignored. Without one, a
// repository id selects the public address and its absence the staff one.
std::string AsAssistant::BuildRecordUrl(std::string_view resource_id, std::string_view archival_object_id,
                                        std::string_view repository_id) const {
  if (resource_id.empty()) return "";
  const std::string r(resource_id);
  if (!archival_object_id.empty())
    return staffInterfaceBaseUrl_ + "/resources/" + r + "/edit#tree::archival_object_" +
           std::string(archival_object_id);
  if (repository_id.empty()) return staffInterfaceBaseUrl_ + "/resources/" + r + "/edit#tree::resource_" + r;
  return publicInterfaceBaseUrl_ + "/repositories/" + std::string(repository_id) + "/resources/" + r;
}

}  // namespace vellory
