/*
 * Builds throwaway certificates with OpenSSL. The constructor makes a key and a self-signed CA
 * certificate and saves the certificate as PEM; IssueServer then makes a fresh key per call and
 * signs its certificate with the CA's key. Both fill the certificate first and sign last, because
 * the signature covers the extensions. Private keys are not written to disk here.
 */
#include "support/online/TestCertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

// The caller owns the key and frees it.
EVP_PKEY* MakeKey()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key)
        throw std::runtime_error("EC key generation failed");
    return key;
}

// The context gives OpenSSL the subject and issuer certificates, from which "hash" and "keyid" are
// worked out. X509_add_ext stores a copy, so the extension is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext)
        throw std::runtime_error("certificate extension refused: " + value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Returns an unsigned certificate that the caller extends, signs and frees.
X509* MakeCertificate(EVP_PKEY* subjectKey, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey)
{
    // Shared by all authorities in the process, so no two certificates made in it carry the same
    // serial number.
    static std::atomic<long> serial{1};
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    // A day back covers a test machine whose clock is a little behind the server's.
    X509_gmtime_adj(X509_getm_notBefore(cert), -86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 30);
    X509_set_pubkey(cert, subjectKey);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // Without an issuer the certificate names itself, as a self-signed root must.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

std::string ToPem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO, so it is copied before the BIO is freed.
    std::string pem(data, size_t(size));
    BIO_free(bio);
    return pem;
}

std::string ToPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and no passphrase is asked for.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, size_t(size));
    BIO_free(bio);
    return pem;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& caFolder)
{
    EVP_PKEY* key = MakeKey();
    X509* cert = MakeCertificate(key, "Quorvane Test CA", nullptr, key);
    AddExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert, cert, NID_subject_key_identifier, "hash");
    X509_sign(cert, key, EVP_sha256());
    m_key = key;
    m_cert = cert;
    static std::atomic<int> count{0};
    // The counter keeps authorities sharing a folder apart: test-ca-0.pem, then test-ca-1.pem.
    m_caFile = caFolder + "/test-ca-" + std::to_string(count++) + ".pem";
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // constructor returns.
    std::ofstream(m_caFile, std::ios::binary) << ToPem(cert);
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    X509_free(static_cast<X509*>(m_cert));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(m_key));
}

TestCertificateAuthority::ServerIdentity TestCertificateAuthority::IssueServer(
    const std::vector<std::string>& dnsNames) const
{
    X509* issuer = static_cast<X509*>(m_cert);
    EVP_PKEY* key = MakeKey();
    X509* cert = MakeCertificate(key, dnsNames.empty() ? "127.0.0.1" : dnsNames.front(), issuer,
                                 static_cast<EVP_PKEY*>(m_key));
    std::string names = "IP:127.0.0.1";
    for (const std::string& name : dnsNames)
        names += ",DNS:" + name;
    AddExtension(cert, issuer, NID_subject_alt_name, names);
    AddExtension(cert, issuer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, issuer, NID_ext_key_usage, "serverAuth");
    // Refers to the subject key identifier that the constructor put into the CA certificate.
    AddExtension(cert, issuer, NID_authority_key_identifier, "keyid");
    X509_sign(cert, static_cast<EVP_PKEY*>(m_key), EVP_sha256());
    ServerIdentity identity{ToPem(cert), ToPem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

} // namespace testsupport
