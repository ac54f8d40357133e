#pragma once

#include "seal/SealSettings.h"

#include <memory>
#include <optional>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// The signing key and certificate of the seal library, and the CMS signature
// over an envelope's manifest.
namespace zoltseal {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct X509StackFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};

struct Signer {
    std::unique_ptr<EVP_PKEY, PkeyFree> key;
    std::unique_ptr<X509, X509Free> certificate;
    std::unique_ptr<STACK_OF(X509), X509StackFree> chain;  // may be empty
};

// Loads the signer of the source; a missing local certificate is created
// (RSA 2048, self-signed, ten years) and kept for the next envelopes. On
// failure, nothing and a reason.
std::optional<Signer> LoadSigner(const SignerSource& source, std::string& problem);

// Detached CMS signature (DER) over the bytes, with the signer's certificate
// and chain inside. Empty on failure.
std::string SignDetached(const Signer& signer, const std::string& content);

// True when `signatureDer` is a detached CMS signature of `content` by the
// certificate it carries. The certificate is not checked against any
// authority: the envelope proves who sealed it, the channel judges the
// certificate. `signerSubject` receives the signer's subject.
bool VerifyDetached(const std::string& signatureDer, const std::string& content, std::string& signerSubject);

}  // namespace zoltseal
