#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/data_protection.h"

namespace platform {
namespace {

// Blob: magic, 12-byte nonce, cipher text, 16-byte tag. The magic is also the associated data,
// so a blob of a later format cannot be mistaken for this one.
constexpr std::string_view kMagic = "TVP1";
constexpr size_t kNonce = 12;
constexpr size_t kTag = 16;
constexpr size_t kKey = 32;
using Key = std::array<unsigned char, kKey>;

std::filesystem::path key_path() {
  std::filesystem::path base;
  if (const char* cfg = std::getenv("XDG_CONFIG_HOME"); cfg && *cfg) {
    base = cfg;
  } else {
    // Without HOME the account's own home, never a folder other users can write to.
    const char* home = std::getenv("HOME");
    std::string dir = home && *home ? home : "";
    if (dir.empty()) {
      struct passwd pw {};
      struct passwd* found = nullptr;
      std::array<char, 4096> buf{};
      if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
          found->pw_dir && *found->pw_dir)
        dir = found->pw_dir;
    }
    if (dir.empty()) throw DataProtectionError("pasta pessoal do usuário desconhecida");
    base = std::filesystem::path(dir) / ".config";
  }
  return base / "tavrino" / "data-protection.key";
}

std::string errno_text() { return std::strerror(errno); }

bool read_key(const std::filesystem::path& path, Key& key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < kKey) {
    const ssize_t n = ::read(fd, key.data() + got, kKey - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == kKey;
}

// Reads the key, creating it on first use. O_EXCL plus a rename keeps two processes from ending
// up with different keys: the loser of the race reads the winner's file.
Key load_or_create_key(bool create) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const auto path = key_path();
  Key key{};
  if (read_key(path, key)) return key;
  if (!create) throw DataProtectionError("chave de proteção ausente");

  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw DataProtectionError("não foi possível criar " + path.parent_path().string());
  ::chmod(path.parent_path().c_str(), 0700);

  if (RAND_bytes(key.data(), static_cast<int>(kKey)) != 1)
    throw DataProtectionError("gerador aleatório indisponível");
  auto tmp = path;
  tmp += ".tmp" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw DataProtectionError("não foi possível criar a chave: " + errno_text());
  const bool written = ::write(fd, key.data(), kKey) == static_cast<ssize_t>(kKey);
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    ::unlink(tmp.c_str());
    throw DataProtectionError("não foi possível gravar a chave");
  }
  // link() fails when another process created the key meanwhile; its key wins.
  const bool linked = ::link(tmp.c_str(), path.c_str()) == 0;
  ::unlink(tmp.c_str());
  if (!linked && !read_key(path, key))
    throw DataProtectionError("não foi possível gravar a chave: " + errno_text());
  return key;
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::string protect_data(std::string_view secret) {
  const Key key = load_or_create_key(true);
  std::string blob(kMagic);
  std::array<unsigned char, kNonce> nonce{};
  if (RAND_bytes(nonce.data(), kNonce) != 1)
    throw DataProtectionError("gerador aleatório indisponível");
  blob.append(reinterpret_cast<const char*>(nonce.data()), kNonce);

  Ctx ctx(EVP_CIPHER_CTX_new());
  std::string out(secret.size() + kTag, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int len = 0;
  int fin = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(kMagic), static_cast<int>(kMagic.size())) !=
          1 ||
      EVP_EncryptUpdate(ctx.get(), o, &len, bytes(secret), static_cast<int>(secret.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + len, &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, o + secret.size()) != 1) {
    throw DataProtectionError("falha ao proteger o dado");
  }
  blob += out;
  return blob;
}

std::optional<std::string> unprotect_data(std::string_view blob) {
  if (blob.size() < kMagic.size() + kNonce + kTag || blob.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  Key key{};
  try {
    key = load_or_create_key(false);
  } catch (const DataProtectionError&) {
    return std::nullopt;  // no key yet: nothing of ours can exist
  }
  const auto nonce = blob.substr(kMagic.size(), kNonce);
  const auto body = blob.substr(kMagic.size() + kNonce);
  const auto cipher = body.substr(0, body.size() - kTag);
  std::string tag(body.substr(body.size() - kTag));

  Ctx ctx(EVP_CIPHER_CTX_new());
  std::string out(cipher.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int len = 0;
  int fin = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(kMagic), static_cast<int>(kMagic.size())) !=
          1 ||
      EVP_DecryptUpdate(ctx.get(), o, &len, bytes(cipher), static_cast<int>(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), o + len, &fin) != 1) {
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
