#include "update/ed25519.h"

#include <algorithm>
#include <memory>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace lf {
namespace {

struct BnCtxFree {
  void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Frames of the BN_CTX for the temporaries of one computation.
class BnFrame {
 public:
  explicit BnFrame(BN_CTX* context) : context_(context) { BN_CTX_start(context_); }
  ~BnFrame() { BN_CTX_end(context_); }
  BnFrame(const BnFrame&) = delete;
  BnFrame& operator=(const BnFrame&) = delete;
  BIGNUM* next() { return BN_CTX_get(context_); }

 private:
  BN_CTX* context_;
};

// Keeps OpenSSL's error queue as it was before, whatever the big-number calls push onto it.
class ErrorQueueMark {
 public:
  ErrorQueueMark() { ERR_set_mark(); }
  ~ErrorQueueMark() { ERR_pop_to_mark(); }
  ErrorQueueMark(const ErrorQueueMark&) = delete;
  ErrorQueueMark& operator=(const ErrorQueueMark&) = delete;
};

bool decodes_to_point(const Ed25519PublicKey& key, BN_CTX* context) {
  BnFrame frame(context);
  BIGNUM* p = frame.next();
  BIGNUM* d = frame.next();
  BIGNUM* y = frame.next();
  BIGNUM* yy = frame.next();
  BIGNUM* u = frame.next();
  BIGNUM* v = frame.next();
  BIGNUM* x = frame.next();
  BIGNUM* t = frame.next();
  if (t == nullptr) return false;  // once one is refused, every later one is too

  // p = 2^255 - 19; d = -121665 / 121666 mod p.
  if (BN_set_bit(p, 255) != 1 || BN_sub_word(p, 19) != 1) return false;
  if (BN_set_word(t, 121666) != 1 || BN_mod_inverse(d, t, p, context) == nullptr) return false;
  if (BN_mul_word(d, 121665) != 1 || BN_mod_sub(d, p, d, p, context) != 1) return false;

  // The low 255 bits are y, little-endian; the top bit is the sign of x.
  Ed25519PublicKey bytes = key;
  const bool x_sign = (bytes[31] & 0x80) != 0;
  bytes[31] &= 0x7F;
  if (BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), y) == nullptr) return false;
  if (BN_cmp(y, p) >= 0) return false;

  // x^2 = (y^2 - 1) / (d y^2 + 1); the denominator is never zero, as d is not a square.
  if (BN_mod_sqr(yy, y, p, context) != 1) return false;
  if (BN_one(t) != 1 || BN_mod_sub(u, yy, t, p, context) != 1) return false;
  if (BN_mod_mul(v, d, yy, p, context) != 1 || BN_mod_add(v, v, t, p, context) != 1) return false;
  if (BN_mod_inverse(v, v, p, context) == nullptr) return false;
  if (BN_mod_mul(t, u, v, p, context) != 1) return false;
  if (BN_is_zero(t)) return !x_sign;
  return BN_mod_sqrt(x, t, p, context) != nullptr;
}

}  // namespace

bool is_ed25519_point(const Ed25519PublicKey& key) {
  const ErrorQueueMark mark;
  const std::unique_ptr<BN_CTX, BnCtxFree> context(BN_CTX_new());
  return context && decodes_to_point(key, context.get());
}

bool ed25519_verify(const Ed25519PublicKey& key, std::string_view message,
                    std::span<const std::uint8_t, kEd25519SignatureBytes> signature) {
  const ErrorQueueMark mark;
  const std::unique_ptr<EVP_PKEY, PkeyFree> public_key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
  if (!public_key || !context) return false;
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1)
    return false;
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

}  // namespace lf
