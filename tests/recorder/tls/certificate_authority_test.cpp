#include "tls/certificate_authority.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <thread>

#include "support/temp_dir.h"
#include "support/test_certificates.h"
#include "tls/ca_directory.h"
#include "tls/certificate_builder.h"

namespace tracewell::tls {
namespace {

namespace fs = std::filesystem;
using tracewell::testing::ReadWholeFile;
using tracewell::testing::TempDir;
using tracewell::testing::WriteWholeFile;

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

std::unique_ptr<CCertificateAuthority> LoadCa(const fs::path& directory) {
  auto loaded = CCertificateAuthority::LoadOrCreate(directory);
  EXPECT_EQ(loaded.error, "");
  return std::move(loaded.authority);
}

int VerifyLeaf(const CCertificateAuthority& ca, std::string_view leafName, std::string_view checkedName) {
  const auto leaf = ca.IssueLeaf(leafName);
  X509* const chain[] = {leaf.get()};
  return tracewell::testing::VerifyChain(chain, ca.Certificate(), checkedName);
}

std::vector<std::string> FileNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TlsCertificateAuthority, NewCaIsPrivateAndLoadsAgainAsItself) {
  TempDir temp;
  const fs::path directory = temp / "data" / "ca";
  const auto made = LoadCa(directory);
  ASSERT_TRUE(made);
  EXPECT_EQ(ModeOf(temp / "data"), 0700u);
  EXPECT_EQ(ModeOf(directory), 0700u);
  EXPECT_EQ(ModeOf(directory / "ca.key"), 0600u);
  EXPECT_EQ(FileNames(directory), (std::vector<std::string>{"ca.key", "ca.pem"}));
  EXPECT_EQ(X509_check_ca(made->Certificate()), 1);
  int days = 0, seconds = 0;
  ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(made->Certificate()),
                           X509_get0_notAfter(made->Certificate())), 1);
  EXPECT_TRUE(days == 3652 || days == 3653) << days;  // ten years, with two or three 29 Februaries
  EXPECT_TRUE(std::regex_match(made->Sha256Fingerprint(), std::regex("([0-9A-F]{2}:){31}[0-9A-F]{2}")))
      << made->Sha256Fingerprint();

  const auto again = LoadCa(directory);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Sha256Fingerprint(), made->Sha256Fingerprint());
  EXPECT_EQ(again->SpkiSha256Base64(), made->SpkiSha256Base64());

  const auto other = LoadCa(temp / "other");
  ASSERT_TRUE(other);
  EXPECT_NE(other->Sha256Fingerprint(), made->Sha256Fingerprint());
  EXPECT_NE(other->SpkiSha256Base64(), made->SpkiSha256Base64());
}

TEST(TlsCertificateAuthority, CreationsAtOnceEndWithOneCa) {
  TempDir temp;
  std::vector<std::string> fingerprints(6);
  {
    std::vector<std::jthread> threads;
    for (auto& fingerprint : fingerprints) {
      threads.emplace_back([&] {
        const auto loaded = CCertificateAuthority::LoadOrCreate(temp / "ca");
        fingerprint = loaded.authority ? loaded.authority->Sha256Fingerprint() : loaded.error;
      });
    }
  }
  for (const auto& fingerprint : fingerprints) EXPECT_EQ(fingerprint, fingerprints.front());
  EXPECT_EQ(FileNames(temp / "ca"), (std::vector<std::string>{"ca.key", "ca.pem"}));
}

TEST(TlsCertificateAuthority, CreationStoppedBetweenItsRenamesIsCompleted) {
  TempDir temp;
  const auto source = LoadCa(temp / "source");
  ASSERT_TRUE(source);
  fs::create_directory(temp / "ca");
  fs::copy_file(temp / "source" / "ca.key", temp / "ca" / "ca.key");
  fs::copy_file(temp / "source" / "ca.pem", temp / "ca" / "ca.pem.new");
  const auto loaded = LoadCa(temp / "ca");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Sha256Fingerprint(), source->Sha256Fingerprint());
  EXPECT_EQ(FileNames(temp / "ca"), (std::vector<std::string>{"ca.key", "ca.pem"}));
}

TEST(TlsCertificateAuthority, DamagedCaIsReportedAndLeftAlone) {
  TempDir temp;
  const auto source = LoadCa(temp / "source");
  ASSERT_TRUE(source);
  const std::string caPem = ReadWholeFile(temp / "source" / "ca.pem");
  const std::string caKey = ReadWholeFile(temp / "source" / "ca.key");
  struct Case {
    const char* what;
    std::optional<std::string> certificate, key;
    std::string error;
  };
  const Case cases[] = {
      {"only the certificate", caPem, std::nullopt, "ca.key is missing beside"},
      {"only the key", std::nullopt, caKey, "ca.pem is missing beside"},
      {"garbage certificate", "not a certificate\n", caKey, "ca.pem: not a PEM certificate"},
      {"garbage key", caPem, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n",
       "ca.key: not an unencrypted PEM private key"},
      {"another CA's key", caPem, PrivateKeyPem(NewEcKey().get()), "ca.key: the key does not belong"},
      {"a leaf in place of the CA", CertificatePem(source->IssueLeaf("example.test").get()),
       PrivateKeyPem(source->LeafKey()), "ca.pem: the certificate is not a certificate authority"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path directory = temp / ("damaged" + std::to_string(i));
    fs::create_directory(directory);
    if (c.certificate) WriteWholeFile(directory / "ca.pem", *c.certificate);
    if (c.key) WriteWholeFile(directory / "ca.key", *c.key);
    const auto names = FileNames(directory);

    const auto loaded = CCertificateAuthority::LoadOrCreate(directory);
    EXPECT_FALSE(loaded.authority);
    EXPECT_NE(loaded.error.find((directory / "").string()), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    EXPECT_EQ(FileNames(directory), names);
    if (c.certificate) {
      EXPECT_EQ(ReadWholeFile(directory / "ca.pem"), *c.certificate);
    }
    if (c.key) {
      EXPECT_EQ(ReadWholeFile(directory / "ca.key"), *c.key);
    }
  }
}

TEST(TlsCertificateAuthority, LeafVerifiesForItsOwnNameOnly) {
  TempDir temp;
  const auto ca = LoadCa(temp / "ca");
  ASSERT_TRUE(ca);
  const std::string longName = std::string(200, 'a') + ".example.test";  // too long for a CN
  for (const std::string name : {"example.test", "127.0.0.1", "::1", longName.c_str()}) {
    EXPECT_EQ(VerifyLeaf(*ca, name, name), X509_V_OK) << name;
  }
  EXPECT_EQ(VerifyLeaf(*ca, "example.test", "other.test"), X509_V_ERR_HOSTNAME_MISMATCH);
  EXPECT_EQ(VerifyLeaf(*ca, "127.0.0.1", "127.0.0.2"), X509_V_ERR_IP_ADDRESS_MISMATCH);
  EXPECT_EQ(VerifyLeaf(*ca, "127.0.0.1", "::1"), X509_V_ERR_IP_ADDRESS_MISMATCH);

  const auto leaf = ca->IssueLeaf("example.test");
  EXPECT_EQ(X509_check_private_key(leaf.get(), ca->LeafKey()), 1);
  EXPECT_EQ(X509_check_ca(leaf.get()), 0);
  int days = 0, seconds = 0;
  ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(leaf.get()), X509_get0_notAfter(leaf.get())), 1);
  EXPECT_EQ(days, 397);
}

TEST(TlsCertificateAuthority, LeafEndsNoLaterThanTheCa) {
  TempDir temp;
  const auto now = std::chrono::system_clock::now();
  const KeyHandle key = NewEcKey();
  CertificateRequest request;
  request.commonName = "CA ending soon";
  request.authority = true;
  request.notBefore = now - std::chrono::hours(24);
  request.notAfter = now + std::chrono::hours(24 * 10);
  const auto certificate = IssueCertificate(request, key.get(), nullptr, key.get());
  fs::create_directory(temp / "ca");
  WriteWholeFile(temp / "ca" / "ca.pem", CertificatePem(certificate.get()));
  WriteWholeFile(temp / "ca" / "ca.key", PrivateKeyPem(key.get()));

  const auto ca = LoadCa(temp / "ca");
  ASSERT_TRUE(ca);
  const auto leaf = ca->IssueLeaf("example.test");
  EXPECT_EQ(ASN1_TIME_compare(X509_get0_notAfter(leaf.get()), X509_get0_notAfter(certificate.get())), 0);
  EXPECT_EQ(VerifyLeaf(*ca, "example.test", "example.test"), X509_V_OK);
}

TEST(TlsCertificateAuthority, SpkiHashIsWhatTheOpensslCommandComputes) {
  TempDir temp;
  const auto ca = LoadCa(temp / "ca");
  ASSERT_TRUE(ca);
  const std::string command = "openssl x509 -in '" + (temp / "ca" / "ca.pem").string() +
                              "' -pubkey -noout | openssl pkey -pubin -outform der"
                              " | openssl dgst -sha256 -binary | base64";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buffer[256];
  while (const std::size_t count = fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, count);
  ASSERT_EQ(pclose(pipe), 0) << command;
  EXPECT_EQ(ca->SpkiSha256Base64() + "\n", printed);
}

// Sets or unsets environment variables for one test, and puts them back after it.
class CEnvironment {
 public:
  ~CEnvironment() {
    for (const auto& [name, value] : m_saved) Set(name, value);
  }
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!m_saved.contains(name)) {
      const char* old = std::getenv(name.c_str());
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(TlsCaDirectory, TakesXdgDataHomeThenHomeThenThePasswordEntry) {
  CEnvironment environment;
  environment.Set("XDG_DATA_HOME", "/xdg/data");
  environment.Set("HOME", "/home/someone");
  EXPECT_EQ(DefaultCaDirectory(), fs::path("/xdg/data/tracewell/ca"));
  environment.Set("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(DefaultCaDirectory(), fs::path("/home/someone/.local/share/tracewell/ca"));
  environment.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(DefaultCaDirectory(), fs::path("/home/someone/.local/share/tracewell/ca"));
  environment.Set("HOME", std::nullopt);
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(DefaultCaDirectory(), fs::path(entry->pw_dir) / ".local/share/tracewell/ca");
}

}  // namespace
}  // namespace tracewell::tls
