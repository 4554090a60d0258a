/*
 * Computes SHA-256 over bytes handed in piece by piece, through an OpenSSL digest context that the
 * object owns and frees. The constructor starts the digest, update may follow repeatedly, and
 * finish comes once, last. sha256_hex runs that sequence for a single text.
 */
#include "update/sha256.h"

#include <stdexcept>

#include <openssl/evp.h>

#include "util/hex.h"

namespace lf {

void Sha256::Deleter::operator()(EVP_MD_CTX* context) const {
  EVP_MD_CTX_free(context);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256: OpenSSL could not start a digest");
}

// A move hands over the context pointer and leaves the source without one, so a moved-from object
// must not be fed or finished.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
  if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1)
    throw std::runtime_error("SHA-256: OpenSSL could not take the bytes");
}

Sha256Digest Sha256::finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  // The reported length must fill the whole array, so a partly written digest is never returned.
  if (EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1 || length != digest.size())
    throw std::runtime_error("SHA-256: OpenSSL could not finish the digest");
  return digest;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 sha;
  sha.update(bytes);
  return lower_hex_text(sha.finish());
}

}  // namespace lf
