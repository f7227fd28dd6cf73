#include "signing_commands.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "base64.h"
#include "invoice_signer.h"
#include "signing_error.h"

namespace fs = std::filesystem;

namespace tavrino {
namespace {

// Windows opens a device, not a file, for these names with any extension ("NUL.xml").
bool is_device_name(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (auto& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" ||
      stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

// Names Windows cannot hold (its forbidden characters, a dot or a blank at the end) are refused
// on every platform, so that a request works or fails alike everywhere.
std::optional<std::string> check_name(const std::string& name, const char* what) {
  const bool bad_char = name.find_first_of("\\/:*?<>|\"") != std::string::npos;
  bool control = false;
  for (const unsigned char c : name) control = control || c < 0x20;
  const bool bad_end = !name.empty() && (name.back() == '.' || name.back() == ' ');
  if (bad_char || control || bad_end || is_device_name(name))
    return std::string(what) + " inválido: \"" + name + "\"";
  return std::nullopt;
}

void refuse_if(const std::optional<std::string>& refusal) {
  if (refusal) throw CommandFailure(*refusal);
}

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CommandFailure("O arquivo " + path.string() + " não foi baixado");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whole or not at all: a temporary file beside the target, renamed over it.
void write_whole(const fs::path& path, const std::string& bytes) {
  auto tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(tmp, ignored);
      throw CommandFailure("Não foi possível gravar " + path.string());
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw CommandFailure("Não foi possível gravar " + path.string() + ": " + ec.message());
  }
}

void create_folder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directory(dir, ec);
  if (ec || !fs::is_directory(dir))
    throw CommandFailure("Não foi possível criar a pasta " + dir.string() +
                         (ec ? ": " + ec.message() : std::string()));
}

void fetch(const SigningCommandContext& ctx, const std::string& url, const fs::path& dest) {
  platform::DownloadOptions options = ctx.download;
  options.allowed_hosts = ctx.allowed_download_hosts;
  try {
    platform::download_to_file(url, dest, options);
  } catch (const platform::DownloadError& e) {
    throw CommandFailure(std::string("Falha no download do arquivo: ") + e.what());
  }
}

}  // namespace

std::optional<std::string> check_file_name(const std::string& name) {
  if (name.empty()) return "Nome de arquivo não informado";
  return check_name(name, "Nome de arquivo");
}

std::optional<std::string> check_folder_name(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return check_name(name, "Nome de pasta");
}

std::optional<std::string> check_source_url(const std::string& url,
                                            const std::vector<std::string>& allowed_hosts) {
  const std::string host = platform::url_host(url);
  if (host.empty()) return "Endereço de download inválido (use http ou https): " + url;
  // The download layer reads an empty list as "any host"; here no listed host means none.
  if (allowed_hosts.empty() || !platform::host_allowed(host, allowed_hosts))
    return "Endereço de download não permitido: " + host;
  return std::nullopt;
}

Command make_download_command(SigningCommandContext context) {
  return [ctx = std::move(context)](const RequestValues& values, CommandReply& reply) {
    const std::string& file = value_at(values, 1);
    const std::string& url = value_at(values, 2);
    reply.file = file;
    refuse_if(check_file_name(file));
    refuse_if(check_source_url(url, ctx.allowed_download_hosts));
    // Xmls is not created here: assina_A3 makes it.
    fetch(ctx, url, ctx.install_folder / "Xmls" / file);
    reply.text = "O Donwload do Arquivo foi realizado com sucesso.";
  };
}

Command make_assina_a3_command(SigningCommandContext context) {
  return [ctx = std::move(context)](const RequestValues& values, CommandReply& reply) {
    const std::string& file = value_at(values, 1);
    const std::string& url = value_at(values, 2);
    const std::string& folder = value_at(values, 3);
    const std::string& csc = value_at(values, 4);
    const std::string& csc_id = value_at(values, 5);
    reply.file = file;

    // 1. Every rule before anything is fetched or created.
    refuse_if(check_file_name(file));
    refuse_if(check_folder_name(folder));
    refuse_if(check_source_url(url, ctx.allowed_download_hosts));

    // 2. Folders, each when missing.
    const fs::path xmls = ctx.install_folder / "Xmls";
    const fs::path base = folder.empty() ? xmls : xmls / folder;
    create_folder(xmls);
    if (!folder.empty()) create_folder(base);
    create_folder(base / "Assinar");
    create_folder(base / "Assinadas");

    // 3. Fetch.
    const fs::path unsigned_path = base / "Assinar" / file;
    fetch(ctx, url, unsigned_path);

    try {
      // 4-5. Load: the document is checked before the certificate is looked for.
      signing::NfeDocument document = signing::load_nfe(read_whole(unsigned_path));
      // 6. The certificate shown on this machine.
      const std::string serial = ctx.serial ? ctx.serial() : std::string();
      if (serial.empty())
        throw CommandFailure(
            "Nenhum certificado configurado: informe o Nº de Série do Certificado");
      const auto key = ctx.store->open_signing_key(serial, ctx.pin ? ctx.pin() : std::string());
      // 7. Sign.
      const auto urls = ctx.urls ? ctx.urls
                                 : std::make_shared<const signing::NfceUrlTable>(
                                       signing::NfceUrlTable::load_default());
      const auto signed_doc = signing::sign_loaded_invoice(std::move(document), *key, *urls, csc,
                                                           csc_id, ctx.qr_code_version);
      // 8-9. The file and the reply carry the same bytes.
      write_whole(base / "Assinadas" / file, signed_doc.xml);
      reply.text = certificate::base64_encode(signed_doc.xml);
    } catch (const signing::SigningError& e) {
      throw CommandFailure(e.what());
    } catch (const certificate::CertificateError& e) {
      throw CommandFailure(e.what());
    }
  };
}

}  // namespace tavrino
