// Quaternions checked against glm (glm::quat is (w, x, y, z); mat4_cast gives
// the column-vector matrix, whose memory is the row-vector matrix here).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

#include "core/math/ColorRGBA.h"
#include "core/math/Quaternion.h"
#include "core/math/Random.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const float kHalf = std::sqrt(0.5f);

glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }

void ExpectSameQuat(const glm::quat& e, const Quaternion& q, float tol = 1e-5f) {
  EXPECT_NEAR(e.x, q.x, tol);
  EXPECT_NEAR(e.y, q.y, tol);
  EXPECT_NEAR(e.z, q.z, tol);
  EXPECT_NEAR(e.w, q.w, tol);
}

// Equal as rotations: q or -q.
void ExpectSameRotation(const Quaternion& e, const Quaternion& q, float tol = 1e-5f) {
  const float sign = (e.x * q.x + e.y * q.y + e.z * q.z + e.w * q.w) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(e.x, sign * q.x, tol);
  EXPECT_NEAR(e.y, sign * q.y, tol);
  EXPECT_NEAR(e.z, sign * q.z, tol);
  EXPECT_NEAR(e.w, sign * q.w, tol);
}

glm::quat AxisAngle(float angle, glm::vec3 axis) { return glm::angleAxis(angle, glm::normalize(axis)); }

// Rotations covering the trace method's four branches: small turns (trace > 0)
// and half turns whose largest diagonal element is x, y or z.
const Quaternion kRotations[] = {
    Quaternion(0, 0, 0, 1),
    Quaternion(0.1f, -0.2f, 0.3f, std::sqrt(1 - 0.14f)),
    Quaternion(0, 0, kHalf, kHalf),
    Quaternion(1, 0, 0, 0),
    Quaternion(0, 1, 0, 0),
    Quaternion(0, 0, 1, 0),
    Quaternion(0.6f, 0.48f, 0.64f, 0.0f),
    Quaternion(0.1f, 0.9f, -0.3f, std::sqrt(1 - 0.91f)),
};

TEST(QuaternionTest, TheTwoMatrixConventionsAreTransposes) {
  const Quaternion turnZ(0, 0, kHalf, kHalf);
  float a[16], b[16];
  turnZ.ToMatrix(a);
  MatrixFromQuaternion(b, turnZ);
  EXPECT_NEAR(-1.0f, a[1], 1e-6f);
  EXPECT_NEAR(1.0f, a[4], 1e-6f);
  EXPECT_NEAR(1.0f, b[1], 1e-6f);
  EXPECT_NEAR(-1.0f, b[4], 1e-6f);

  Quaternion().ToMatrix(a);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, a[i]);

  for (const Quaternion& q : kRotations) {
    std::fill_n(a, 16, 9.0f);
    std::fill_n(b, 16, 9.0f);
    q.ToMatrix(a);
    MatrixFromQuaternion(b, q);
    const glm::mat4 rotation = glm::mat4_cast(ToGlm(q));
    const float* g = glm::value_ptr(rotation);
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(g[4 * r + c], b[4 * r + c], 1e-5f);
        EXPECT_NEAR(g[4 * c + r], a[4 * r + c], 1e-5f);
      }
    }
  }
}

TEST(QuaternionTest, FromMatrixInvertsToMatrixOnEveryBranch) {
  for (const Quaternion& q : kRotations) {
    float m[16];
    q.ToMatrix(m);
    Quaternion back(7, 7, 7, 7);
    back.FromMatrix(m);
    ExpectSameRotation(q, back);
  }
}

TEST(QuaternionTest, ConstructionsMatchGlm) {
  const Vector3 axis(1, 2, -2);  // length 3, used as given
  Quaternion q;
  q.FromAxisAngle(axis, 1.0f);
  EXPECT_NEAR(std::sin(0.5f), q.x, 1e-6f);
  EXPECT_NEAR(-2 * std::sin(0.5f), q.z, 1e-6f);
  EXPECT_NEAR(std::cos(0.5f), q.w, 1e-6f);

  for (const auto& e : {glm::vec3(0.3f, -0.4f, 1.2f), glm::vec3(2.0f, 1.0f, -3.0f), glm::vec3(0, 0, 0)}) {
    // FromEuler (a, b, c): turn a about x, then b about y, then c about z.
    q.FromEuler(e.x, e.y, e.z);
    ExpectSameQuat(AxisAngle(e.z, {0, 0, 1}) * AxisAngle(e.y, {0, 1, 0}) * AxisAngle(e.x, {1, 0, 0}), q);

    // Yaw-pitch-roll: roll about z, then pitch about x, then yaw about y.
    const float yaw = e.x, pitch = e.y, roll = e.z;
    QuaternionFromYawPitchRoll(q, yaw, pitch, roll);
    const glm::quat expected = AxisAngle(yaw, {0, 1, 0}) * AxisAngle(pitch, {1, 0, 0}) * AxisAngle(roll, {0, 0, 1});
    ExpectSameQuat(expected, q);

    float m[16];
    EXPECT_EQ(m, MatrixFromYawPitchRoll(m, yaw, pitch, roll));
    const glm::mat4 r = glm::rotate(glm::mat4(1.0f), yaw, {0, 1, 0}) * glm::rotate(glm::mat4(1.0f), pitch, {1, 0, 0}) *
                        glm::rotate(glm::mat4(1.0f), roll, {0, 0, 1});
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(glm::value_ptr(r)[i], m[i], 1e-5f);
  }
}

TEST(QuaternionTest, MultiplyAndInvert) {
  const Quaternion p(0.1f, 0.2f, 0.3f, 0.9f), r(-0.5f, 0.4f, 0.1f, 0.2f);
  Quaternion q;
  q.Multiply(p, r);
  ExpectSameQuat(ToGlm(p) * ToGlm(r), q);

  Quaternion inPlace = p;
  QuaternionMultiplyInPlace(inPlace, r);
  ExpectSameQuat(ToGlm(p) * ToGlm(r), inPlace);
  Quaternion rightAlias = r;
  rightAlias.Multiply(p, rightAlias);
  ExpectSameQuat(ToGlm(p) * ToGlm(r), rightAlias);

  Quaternion inv = r;
  inv.Invert();
  ExpectSameQuat(glm::inverse(ToGlm(r)), inv);
  Quaternion one;
  one.Multiply(r, inv);
  ExpectSameQuat(glm::quat(1, 0, 0, 0), one);

  Quaternion zero(0, 0, 0, 0);
  zero.Invert();
  ExpectSameQuat(glm::quat(0, 0, 0, 0), zero, 0.0f);
}

TEST(QuaternionTest, Slerp) {
  const Quaternion p(0, 0, 0, 1);
  const Quaternion q90(0, kHalf, 0, kHalf);  // quarter turn about y
  Quaternion r;
  r.Slerp(p, q90, 0.5f);
  ExpectSameQuat(AxisAngle(kPi / 4, {0, 1, 0}), r);
  ExpectSameQuat(glm::slerp(ToGlm(p), ToGlm(q90), 0.3f), QuaternionSlerp(p, q90, 0.3f));
  ExpectSameQuat(ToGlm(p), QuaternionSlerp(p, q90, 0.0f));
  ExpectSameQuat(ToGlm(q90), QuaternionSlerp(p, q90, 1.0f));

  // Against -p: the shorter arc, which is p itself.
  const Quaternion a(0.2f, -0.4f, 0.4f, 0.8f), minusA(-0.2f, 0.4f, -0.4f, -0.8f);
  for (float t : {0.0f, 0.25f, 0.9f}) ExpectSameQuat(ToGlm(a), QuaternionSlerp(a, minusA, t));

  // Nearly equal (1 - dot <= 0.001): the linear weights, not normalised.
  const Quaternion b(0.0f, 0.0f, 0.04f, 0.999f);
  float x, y, z, w;
  QuaternionSlerp(x, y, z, w, p, b, 0.5f);
  EXPECT_FLOAT_EQ(0.02f, z);
  EXPECT_FLOAT_EQ(0.9995f, w);

  // The output may be one of the inputs.
  Quaternion self = p;
  self.Slerp(self, q90, 0.5f);
  ExpectSameQuat(AxisAngle(kPi / 4, {0, 1, 0}), self);
}

TEST(QuaternionTest, ToEuler) {
  // Through ToMatrix: R = Rx(a) Ry(b) Rz(c) gives (a, -b, c).
  const glm::quat q = AxisAngle(0.4f, {1, 0, 0}) * AxisAngle(-0.3f, {0, 1, 0}) * AxisAngle(1.1f, {0, 0, 1});
  float a, b, c;
  Quaternion(q.x, q.y, q.z, q.w).ToEuler(a, b, c);
  EXPECT_NEAR(0.4f, a, 1e-5f);
  EXPECT_NEAR(0.3f, b, 1e-5f);
  EXPECT_NEAR(1.1f, c, 1e-5f);

  // Rz(pi) Rx(pi) Ry(0.2) = Ry(pi + 0.2): the matrix angles are (+-pi, 0.2,
  // +-pi), folded into (0, pi - 0.2, 0), which is -(pi + 0.2) as above.
  const glm::quat flip = AxisAngle(kPi, {0, 0, 1}) * AxisAngle(kPi, {1, 0, 0}) * AxisAngle(0.2f, {0, 1, 0});
  Quaternion(flip.x, flip.y, flip.z, flip.w).ToEuler(a, b, c);
  EXPECT_EQ(0.0f, a);
  EXPECT_EQ(0.0f, c);
  EXPECT_NEAR(kPi - 0.2f, b, 1e-5f);
}

TEST(ColorTest, ClampingAndLerp) {
  const ColorRGBA c(-0.5f, 0.3f, 1.7f);
  EXPECT_EQ(0.0f, c.r);
  EXPECT_EQ(0.3f, c.g);
  EXPECT_EQ(1.0f, c.b);
  EXPECT_EQ(1.0f, c.a);
  const ColorRGBA n(std::nanf(""), 1.0f, 0.0f, -0.0f);
  EXPECT_EQ(0.0f, n.r);
  EXPECT_EQ(1.0f, n.g);
  EXPECT_EQ(0.0f, n.a);
  const ColorRGBA white;
  EXPECT_EQ(1.0f, white.r + white.g + white.b + white.a - 3.0f);

  const ColorRGBA from(0.0f, 0.2f, 1.0f, 1.0f), to(1.0f, 0.6f, 0.0f, 0.5f);
  ColorRGBA out;
  ColorRGBA::Lerp(out, from, to, 0.25f);
  EXPECT_FLOAT_EQ(0.25f, out.r);
  EXPECT_FLOAT_EQ(0.3f, out.g);
  EXPECT_FLOAT_EQ(0.75f, out.b);
  EXPECT_FLOAT_EQ(0.875f, out.a);
  const ColorRGBA past = ColorRGBA::Lerp(from, to, 2.0f);  // clamped by the constructor
  EXPECT_EQ(1.0f, past.r);
  EXPECT_EQ(0.0f, past.b);
  EXPECT_EQ(0.0f, past.a);
}

TEST(RandomTest, ClassicSequenceAndRandomFloatRange) {
  GameSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int e : expected) EXPECT_EQ(e, GameRand());

  // Seed the state so that the next draw is 32767: solve
  // seed x 214013 + 2531011 = 0x7FFF0000 (mod 2^32) with the inverse of 214013.
  uint32_t inverse = 214013u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  GameSrand((0x7FFF0000u - 2531011u) * inverse);
  EXPECT_EQ(10.0f, RandomFloat(10.0f));

  GameSrand(12345);
  float lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 1000000; ++i) {
    const float v = RandomFloat(1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_GT(highest, 0.999f);
}

}  // namespace
