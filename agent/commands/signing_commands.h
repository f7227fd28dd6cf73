// The commands "download" and "assina_A3": invoice files fetched into the Xmls folder of the
// install folder, signed with the certificate chosen on this machine.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "certificate_store.h"
#include "nfce_qrcode.h"
#include "platform/download.h"
#include "server/command.h"

namespace tavrino {

struct SigningCommandContext {
  std::filesystem::path install_folder;  // the Xmls folder lives here
  std::vector<std::string> allowed_download_hosts;
  platform::DownloadOptions download;  // limits; its allowed_hosts is replaced by the list above
  std::shared_ptr<certificate::CertificateStore> store;
  // The serial number shown in the window (headless: the settings file's), read per request.
  std::function<std::string()> serial;
  // The saved certificate password, the token PIN where the store needs one.
  std::function<std::string()> pin;
  // NFC-e addresses; null: the editable table is read at each signing, so edits apply at once.
  std::shared_ptr<const signing::NfceUrlTable> urls;
  signing::QrCodeVersion qr_code_version = signing::QrCodeVersion::v2;
};

// Refusal message for a file or folder name, nullopt when it may be used. A file name must not
// be empty; a folder name may be (the documents then go straight under Xmls).
std::optional<std::string> check_file_name(const std::string& name);
std::optional<std::string> check_folder_name(const std::string& name);
// Refusal message for a source address: http or https, host among the allowed ones.
std::optional<std::string> check_source_url(const std::string& url,
                                            const std::vector<std::string>& allowed_hosts);

// Arguments: 1 file name, 2 source URL.
Command make_download_command(SigningCommandContext context);
// Arguments: 1 file name, 2 source URL, 3 folder name, 4 CSC, 5 CSC identifier.
Command make_assina_a3_command(SigningCommandContext context);

}  // namespace tavrino
