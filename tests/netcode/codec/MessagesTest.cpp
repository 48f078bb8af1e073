/*
 * Checks that the game and relay wire formats survive a round trip and turn damaged input into an
 * error. The game tests share one set of sample messages, which they encode and then decode whole,
 * cut short or with random bytes overwritten. The relay tests build their own values and also
 * cover sign-in padding and reading data in place. EncodeMessage signals a refusal by returning no
 * bytes, while the decoders return a result whose Ok() is checked before the decoded value is
 * used.
 */
#include <gtest/gtest.h>

#include <random>

#include "netcode/codec/NetMessages.hpp"
#include "netcode/codec/RelayMessages.hpp"

namespace netcode {
namespace {

// A kind left out of this list escapes the round-trip, truncation and mutation tests alike. Give
// new fields values other than their defaults, since a field the codec forgot would otherwise
// still compare equal.
std::vector<NetMessage> SampleMessages() {
  RpcMessage rpc;
  rpc.objectId = 42;
  rpc.behaviourIndex = 1;
  rpc.rpcId = 7;
  rpc.args = {Value{std::uint64_t{1}}, Value{std::string("ball_basic")}, Value{}, Value{std::int32_t{-1}},
              Value{true}, Value{1.25f}, Value{Vec2{1, 2}}, Value{Vec3{1, 2, 3}}, Value{Quat{}},
              Value{NetworkObjectRef::To(9)}, Value{NetworkObjectRef{}}, Value{std::int64_t{-5}},
              Value{std::uint32_t{5}}};
  TransformSyncMessage transform;
  transform.objectId = 3;
  transform.sequence = 1000;
  transform.flags = TransformSyncMessage::kPosition | TransformSyncMessage::kRotation;
  transform.position = {0.5f, 2.f, 0};
  transform.rotation = {0, 0, 0.3827f, 0.9239f};
  SpawnMessage spawn;
  spawn.objectId = 11;
  spawn.templateId = 0xABCDEF;
  spawn.ownerClientId = 1;
  spawn.isPlayerObject = true;
  spawn.variables = {{0, 0, Value{std::int32_t{-1}}}, {1, 2, Value{Vec2{-3, 3}}}};
  return {HandshakeMessage{"0.1.0", 99},
          HandshakeAcceptMessage{1, 0, 99},
          HandshakeRejectMessage{"wrong version"},
          rpc,
          VariableUpdateMessage{5, 0, 0, Value{std::int32_t{3}}},
          transform,
          spawn,
          DespawnMessage{11, true},
          SceneReadyMessage{2}};
}

TEST(NetMessages, EveryKindRoundTrips) {
  for (const NetMessage& message : SampleMessages()) {
    const auto bytes = EncodeMessage(message);
    // A refused message encodes to nothing, so this has to stop the test before the two header
    // bytes are indexed.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], kProtocolVersion);
    EXPECT_EQ(bytes[1], static_cast<std::uint8_t>(KindOf(message)));
    const auto decoded = DecodeMessage(bytes);
    ASSERT_TRUE(decoded.Ok()) << ToString(decoded.Error().code);
    EXPECT_EQ(decoded.Value(), message);
  }
}

TEST(NetMessages, TransformSyncIsCompact) {
  TransformSyncMessage transform;
  transform.objectId = 3;
  transform.sequence = 100;
  transform.flags = TransformSyncMessage::kPosition | TransformSyncMessage::kRotation;
  // header 2 + id 1 + sequence 1 + flags 1 + position 12 + rotation 16
  EXPECT_EQ(EncodeMessage(transform).size(), 33u);
}

TEST(NetMessages, EveryTruncationIsAnErrorNeverACrash) {
  for (const NetMessage& message : SampleMessages()) {
    const auto bytes = EncodeMessage(message);
    // Covers each proper prefix, from no bytes at all to one byte short. A message kind whose last
    // field could be left out would fail here, because its shorter form would decode.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      const auto decoded = DecodeMessage(std::span(bytes).first(length));
      EXPECT_FALSE(decoded.Ok()) << "kind " << int(bytes[1]) << " length " << length;
    }
  }
}

TEST(NetMessages, WrongVersionAndUnknownKindAreRefused) {
  auto bytes = EncodeMessage(DespawnMessage{1, true});
  bytes[0] = kProtocolVersion + 1;
  EXPECT_EQ(DecodeMessage(bytes).Error().code, CodecError::BadVersion);
  // The version is put back so that the unknown kind is the one thing wrong with the header.
  bytes[0] = kProtocolVersion;
  bytes[1] = 200;
  EXPECT_EQ(DecodeMessage(bytes).Error().code, CodecError::UnknownKind);
  // A relay message is not a game message.
  const auto relay = EncodeRelayMessage(RelayPeerJoined{1});
  // Expecting UnknownKind rather than BadVersion means relay messages must carry the same version
  // byte and use kind numbers the game does not.
  EXPECT_EQ(DecodeMessage(relay).Error().code, CodecError::UnknownKind);
}

TEST(NetMessages, TooManyArgumentsIsRefusedBothWays) {
  RpcMessage rpc;
  rpc.args.assign(kMaxRpcArgs + 1, Value{true});
  EXPECT_TRUE(EncodeMessage(rpc).empty());
  // The encoder will not produce this message, so it is written field by field in the order the
  // decoder reads: object, behaviour, rpc, argument count.
  ByteWriter w;
  WriteHeader(w, MessageKind::Rpc);
  w.WriteVarU32(1);
  w.WriteVarU32(0);
  w.WriteVarU32(0);
  w.WriteVarU64(kMaxRpcArgs + 1);
  // The inclusive bound writes kMaxRpcArgs + 1 values, as many as the count announces, so the
  // decoder cannot fail for missing data instead of for the size.
  for (std::size_t i = 0; i <= kMaxRpcArgs; ++i) WriteValue(w, Value{true});
  EXPECT_EQ(DecodeMessage(w.Bytes()).Error().code, CodecError::Oversized);
}

TEST(NetMessages, RandomBytesNeverDecodeOutOfBounds) {
  // A cheap, deterministic cousin of the fuzzer: random mutations of valid messages.
  std::mt19937 random(1234);
  const auto samples = SampleMessages();
  for (int round = 0; round < 20000; ++round) {
    auto bytes = EncodeMessage(samples[random() % samples.size()]);
    const int flips = 1 + static_cast<int>(random() % 4);
    // The right side is drawn before the index, an order C++17 guarantees, so the fixed seed gives
    // the same mutations everywhere. A draw may repeat an index or the old value, leaving some
    // messages intact.
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    const auto decoded = DecodeMessage(bytes);
    if (decoded.Ok()) {
      // Whatever decodes must have exactly one encoding. Comparing bytes rather than messages also
      // works when a mutation makes a float NaN, which never equals itself.
      EXPECT_EQ(EncodeMessage(decoded.Value()), bytes);
    }
  }
}

TEST(RelayMessages, EveryKindRoundTrips) {
  RelayRequest signIn{7, RelayRequestType::SignIn};
  RelayRequest create{8, RelayRequestType::CreateAllocation, "tok", 1, "", "", ""};
  RelayRequest code{9, RelayRequestType::GetJoinCode, "tok", 0, "", "alloc", ""};
  RelayRequest join{10, RelayRequestType::JoinAllocation, "tok", 0, "", "", "ABCDEF"};
  RelayResponse signedIn{7, RelayRequestType::SignIn, RelayStatus::Ok, "player", "token"};
  RelayResponse refused{8, RelayRequestType::CreateAllocation, RelayStatus::Unauthorized};
  RelayResponse joined;
  joined.requestId = 10;
  joined.type = RelayRequestType::JoinAllocation;
  joined.allocationId = "a";
  joined.connectionData = {1, 2, 3};
  joined.hostConnectionData = {4, 5};
  RelayResponse moved{10, RelayRequestType::JoinAllocation, RelayStatus::Moved};
  moved.nodeAddress = "10.0.0.1:7778";
  const RelayResponse unavailable{11, RelayRequestType::JoinAllocation, RelayStatus::Unavailable};
  const std::vector<RelayMessage> messages = {
      signIn, create, code, join, signedIn, refused, joined, moved, unavailable,
      RelayBind{"tok", "alloc", {1, 2}}, RelayBindResult{RelayStatus::Ok, true, 0},
      RelayData{3, {9, 9, 9}}, RelayPeerJoined{4}, RelayPeerLeft{4}};
  for (const RelayMessage& message : messages) {
    const auto bytes = EncodeRelayMessage(message);
    const auto decoded = DecodeRelayMessage(bytes);
    ASSERT_TRUE(decoded.Ok()) << ToString(decoded.Error().code);
    EXPECT_EQ(decoded.Value(), message);
    for (std::size_t length = 0; length + 1 < bytes.size(); ++length) {
      // Data payloads run to the end, so a shortened data message is still a (shorter) data message.
      if (std::holds_alternative<RelayData>(message) && length >= 3) continue;
      // For the data sample, lengths 0 to 2 still get here: they end inside the two header bytes
      // or before the peer id.
      EXPECT_FALSE(DecodeRelayMessage(std::span(bytes).first(length)).Ok());
    }
  }
}

TEST(RelayMessages, SignInRequestIsPaddedAndPaddingIsChecked) {
  auto bytes = EncodeRelayMessage(RelayRequest{1, RelayRequestType::SignIn});
  EXPECT_GE(bytes.size(), kSignInPaddingBytes);
  // The last byte belongs to the padding, so a non-zero value there must be enough to refuse the
  // request.
  bytes.back() = 1;
  EXPECT_FALSE(DecodeRelayMessage(bytes).Ok());
}

TEST(RelayMessages, DataFastPathReadsWithoutCopy) {
  ByteWriter w;
  const std::vector<std::uint8_t> payload(100, 7);
  WriteRelayData(w, 300, payload);
  const auto view = ReadRelayData(w.Bytes());
  ASSERT_TRUE(view.Ok());
  EXPECT_EQ(view.Value().peer, 300u);
  EXPECT_EQ(view.Value().payload.size(), 100u);
  // Two header bytes and two for the id 300 put the payload at offset 4. The view points into the
  // writer's own buffer, so it is good only while that buffer lives and is not written to.
  EXPECT_EQ(view.Value().payload.data(), w.Bytes().data() + 4);
}

}  // namespace
}  // namespace netcode
