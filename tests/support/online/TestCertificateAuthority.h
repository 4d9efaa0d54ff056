// TestCertificateAuthority: a certificate authority made when a test runs (an EC P-256 key and a
// self-signed CA certificate) and the server certificates it signs, so that TLS tests verify a real
// chain without keeping keys in the source tree. The CA certificate is written to a PEM file for the
// client's CA bundle option.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TestCertificateAuthority {
public:
    struct ServerIdentity {
        std::string certificatePem;
        std::string keyPem;
    };

    // Makes the key and the certificate; caFolder is where the CA's PEM file goes.
    explicit TestCertificateAuthority(const std::string& caFolder);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    // The path of the CA certificate in PEM form.
    const std::string& CaFile() const { return m_caFile; }
    // A certificate for these DNS names, plus the address 127.0.0.1, signed by this CA.
    ServerIdentity IssueServer(const std::vector<std::string>& dnsNames) const;

private:
    void* m_key = nullptr;    // EVP_PKEY
    void* m_cert = nullptr;   // X509
    std::string m_caFile;
};

} // namespace testsupport
