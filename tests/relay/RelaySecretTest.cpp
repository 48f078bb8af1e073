/*
 * Checks how the relay obtains its signing key and which session tokens that key will vouch for.
 * The secret tests run LoadSigningSecret against a real folder under the system's temporary
 * directory, named by FreshFolder and removed at the end of the test, and look at the key, its
 * origin text, the error text and the files on disk. The token tests touch no disk: they fill keys
 * with a fixed byte and pass the current time and the allowed age as plain numbers, so expiry is
 * tested without waiting.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "relay/RelaySecret.hpp"
#include "relay/SessionTokens.hpp"

namespace relay {
namespace {

// Returns a path where nothing exists. The process id keeps test runs going on at the same time
// apart, and remove_all clears what an earlier run with the same id may have left. The folder is
// not created, so a test that writes into it must call create_directories first.
std::filesystem::path FreshFolder(const std::string& name) {
  std::string leaf = "swish-relay-secret-";
  leaf += name;
  leaf += '-';
  leaf += std::to_string(::getpid());
  const auto path = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::remove_all(path);
  return path;
}

TEST(RelaySecret, GeneratedOnFirstStartOwnerOnlyAndKeptAfterwards) {
  const auto dir = FreshFolder("generate");
  std::string error;
  // No file setting and no environment text are given, and dir does not exist yet, so the loader
  // has to create both the folder and the key file.
  const auto first = LoadSigningSecret({std::nullopt, std::nullopt, dir}, error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->origin, "generated " + (dir / kSecretFileName).string());
  struct stat info {};
  ASSERT_EQ(::stat((dir / kSecretFileName).c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions; 0600 is read and write
  // for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const auto second = LoadSigningSecret({std::nullopt, std::nullopt, dir}, error);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->key, first->key);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: the second load read the file instead of generating a key.
  EXPECT_EQ(second->origin.rfind("file ", 0), 0u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

TEST(RelaySecret, ASettingComesBeforeTheEnvironmentWhichComesBeforeTheDataFolder) {
  const auto dir = FreshFolder("order");
  std::filesystem::create_directories(dir);
  const auto file = dir / "given.key";
  // The 64 digits are read in pairs, "aa" giving 0xAA, and the newline must not spoil them; that
  // is the key filled in below.
  std::ofstream(file) << std::string(64, 'a') << "\n";
  std::string error;
  const auto fromFile = LoadSigningSecret({file, std::string("env secret"), dir}, error);
  ASSERT_TRUE(fromFile);
  SigningKey expected;
  expected.fill(0xAA);
  EXPECT_EQ(fromFile->key, expected);
  const auto fromEnv = LoadSigningSecret({std::nullopt, std::string("env secret"), dir}, error);
  ASSERT_TRUE(fromEnv);
  EXPECT_NE(fromEnv->key, expected);
  EXPECT_EQ(fromEnv->origin, "environment variable SWISHVALE_RELAY_SECRET");
  // Neither of those made a file in the data folder.
  EXPECT_FALSE(std::filesystem::exists(dir / kSecretFileName));
  // The same text always gives the same key, so restarts keep tokens valid.
  EXPECT_EQ(LoadSigningSecret({std::nullopt, std::string("env secret"), dir}, error)->key, fromEnv->key);
  std::filesystem::remove_all(dir);
}

TEST(RelaySecret, MissingOrEmptySecretFileIsAnError) {
  const auto dir = FreshFolder("missing");
  std::string error;
  // The error text must name the path that was configured, so that an operator can tell which
  // setting is wrong.
  EXPECT_FALSE(LoadSigningSecret({dir / "absent.key", std::nullopt, dir}, error));
  EXPECT_NE(error.find("absent.key"), std::string::npos);
  std::filesystem::create_directories(dir);
  // The file has bytes in it but nothing except whitespace, which must count as no secret at all.
  std::ofstream(dir / "empty.key") << "  \n";
  EXPECT_FALSE(LoadSigningSecret({dir / "empty.key", std::nullopt, dir}, error));
  std::filesystem::remove_all(dir);
}

TEST(RelaySecret, ASecretFileThatIsNoSmallRegularFileIsAnErrorWithoutBlocking) {
  const auto dir = FreshFolder("special");
  std::filesystem::create_directories(dir);
  // Reading /dev/zero never reaches an end, and opening a FIFO for reading normally waits for a
  // writer. A loader that simply opened and read its file would therefore hang this test instead
  // of failing it.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.key");
  ASSERT_EQ(::mkfifo((dir / "fifo.key").c_str(), 0600), 0);
  // 1 << 20 is 1,048,576 hex digits, so it is the length and not the characters that makes this
  // file unacceptable.
  std::ofstream(dir / "huge.key") << std::string(1 << 20, 'a');
  std::filesystem::create_directory(dir / "folder.key");
  for (const char* name : {"zero.key", "fifo.key", "huge.key", "folder.key"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(LoadSigningSecret({dir / name, std::nullopt, dir}, error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  // The generated secret's own file is read the same way.
  std::filesystem::create_symlink("/dev/zero", dir / kSecretFileName);
  std::string error;
  // Something already stands under the generated secret's name, so the loader must report an error
  // and not hand out a key.
  EXPECT_FALSE(LoadSigningSecret({std::nullopt, std::nullopt, dir}, error));
  std::filesystem::remove_all(dir);
}

TEST(SessionTokens, SignedVerifiedAndBoundToTheirKeyAndTime) {
  SigningKey key;
  key.fill(1);
  const std::string player = MakePlayerId();
  const std::string token = IssueToken(key, player, 1000);
  // A refusal becomes an empty string through value_or, so it shows up as a mismatch instead of
  // reading an empty optional.
  EXPECT_EQ(VerifyToken(key, token, 1000, 100).value_or(""), player);
  // The age is 1101 - 1000 = 101, one more than the 100 allowed.
  EXPECT_FALSE(VerifyToken(key, token, 1101, 100));   // expired
  EXPECT_FALSE(VerifyToken(key, token, 900, 100));    // issued in the future
  SigningKey other;
  other.fill(2);
  EXPECT_FALSE(VerifyToken(other, token, 1000, 100));
  // The first three characters are "v1.", so the extra digit lands at the front of the player id
  // while the MAC stays as it was.
  const std::string longer = token.substr(0, 3) + "f" + token.substr(3);
  EXPECT_FALSE(VerifyToken(key, longer, 1000, 100));
  EXPECT_FALSE(VerifyToken(key, token.substr(0, token.size() - 1), 1000, 100));
  EXPECT_FALSE(VerifyToken(key, "", 1000, 100));
  EXPECT_FALSE(VerifyToken(key, "v1.", 1000, 100));
}

// Tokens the relay never issues, some of them signed with the right key: every spelling but the one
// the relay writes is refused.
TEST(SessionTokens, OnlyTheCanonicalSpellingIsAccepted) {
  SigningKey key;
  key.fill(1);
  // Builds a token by hand: the body, a dot, then the hex MAC of the body. The MAC is right for
  // whatever body is given, so a refusal must come from the body's form and not from the
  // signature.
  auto sign = [&](const std::string& body) {
    std::uint8_t mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key.data());
    return body + "." + ToHex(mac, sizeof mac);
  };
  auto upper = [](std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string player = MakePlayerId();
  const std::string token = IssueToken(key, player, 1000);
  // The MAC is whatever follows the last dot; its length is used below to cut it off and put an
  // altered one in its place.
  const std::string mac = token.substr(token.rfind('.') + 1);
  ASSERT_EQ(VerifyToken(key, token, 1000, 100).value_or(""), player);

  const struct {
    const char* what;
    std::string token;
  } refused[] = {
      {"upper-case MAC", token.substr(0, token.size() - mac.size()) + upper(mac)},
      {"upper-case player id", sign("v1." + upper(player) + ".1000")},
      {"short player id", sign("v1." + player.substr(1) + ".1000")},
      {"long player id", sign("v1." + player + "0.1000")},
      {"empty player id", sign("v1..1000")},
      {"very long player id", sign("v1." + std::string(5000, 'a') + ".1000")},
      {"leading zero in the time", sign("v1." + player + ".01000")},
      {"signed time", sign("v1." + player + ".+1000")},
      {"negative time", sign("v1." + player + ".-1000")},
      {"empty time", sign("v1." + player + ".")},
      {"extra field", sign("v1." + player + ".1000.5")},
      {"other version", sign("v2." + player + ".1000")},
      {"space after", token + " "},
      {"short MAC", token.substr(0, token.size() - 2)},
  };
  for (const auto& c : refused) EXPECT_FALSE(VerifyToken(key, c.token, 1000, 100)) << c.what;
  // The re-signed form of the valid token passes, so the cases above fail on their spelling alone.
  EXPECT_TRUE(VerifyToken(key, sign("v1." + player + ".1000"), 1000, 100));
}

}  // namespace
}  // namespace relay
