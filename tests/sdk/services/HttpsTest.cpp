/*
 * Runs the services API over TLS with a certificate made on the spot and posts the same score
 * through differently configured clients. Those that trust the certificate are served, while one
 * that does not and one that speaks plain HTTP are not. It ends by checking that a server given
 * only half of the certificate pair refuses to start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ServicesStack.hpp"
#include "relay/SessionTokens.hpp"
#include "sdk/services/ServicesClient.hpp"
#include "support/TempDir.hpp"

namespace {

using testsupport::PollUntil;

// A self-signed certificate for 127.0.0.1, made with the openssl tool.
bool MakeCertificate(const std::filesystem::path& folder) {
  // The address is also put in as an IP alternative name, since that is where clients look when
  // they connect to an IP. The key is left without a passphrase so that the server can load it
  // unattended.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(Https, WithACertificateTheApiSpeaksTlsAndATrustingClientIsServed) {
  const testsupport::TempDir dir;
  ASSERT_TRUE(MakeCertificate(dir.path())) << "needs the openssl tool";
  relay::api::SqliteServicesStore store(dir.path() / "services.sqlite3");
  relay::SigningKey key;
  // One key serves both the API and the token issued in ask, so the token's signature verifies.
  key.fill(9);
  testsupport::ClaimingVerifier verifier;
  relay::api::ServicesApi api(testsupport::ServicesStack::Settings(), key, store, netcode::SteadyClock::Instance(),
                              [] { return static_cast<std::int64_t>(std::time(nullptr)); }, nullptr, &verifier);
  relay::api::HttpServerSettings http;
  // Port 0 lets the system choose a free port, so the real number is read only after Start.
  http.port = 0;
  http.certificateFile = dir.path() / "cert.pem";
  http.privateKeyFile = dir.path() / "key.pem";
  relay::api::ServicesHttpServer server(api, http);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  EXPECT_TRUE(server.Secure());
  const std::string address = "127.0.0.1:" + std::to_string(server.Port());

  // Uses a new client for each call, so no connection or trust setting carries over. If no answer
  // comes, the wait fails the test and an empty reply is returned.
  const auto ask = [&](sdk::services::ServicesClientSettings settings) {
    sdk::services::ServicesClient client(settings);
    std::optional<sdk::services::HttpReply> reply;
    client.Send("POST", "/v1/leaderboards/challenge/scores", testsupport::ClaimedScoreBody(4),
                relay::IssueToken(key, "ab000000000000000000000000000000", std::time(nullptr)), [&reply](const sdk::services::HttpReply& r) { reply = r; });
    EXPECT_TRUE(PollUntil([&] { return reply.has_value(); }, [&] { client.Poll(); }));
    return reply.value_or(sdk::services::HttpReply{});
  };
  EXPECT_EQ(ask({.address = address, .https = true, .caCertificateFile = (dir.path() / "cert.pem").string()}).status, 200);
  EXPECT_EQ(ask({.address = "https://" + address, .caCertificateFile = (dir.path() / "cert.pem").string()}).status, 200);
  EXPECT_FALSE(ask({.address = address, .https = true}).Reached()) << "an untrusted certificate is refused";
  EXPECT_FALSE(ask({.address = address}).Ok()) << "plain HTTP gets no answer from a TLS port";

  relay::api::HttpServerSettings halfway = http;
  // Keeps the certificate but drops its key; the error must say that both are needed.
  halfway.privateKeyFile.reset();
  relay::api::ServicesHttpServer incomplete(api, halfway);
  EXPECT_FALSE(incomplete.Start(error));
  EXPECT_NE(error.find("both"), std::string::npos) << error;
}

}  // namespace
