// Matrices checked against glm (column-vector, column-major): a row-vector
// row-major matrix has the same 16 floats in memory as glm's matrix for the
// same transform, and a x b here is b * a there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <numbers>

#include "core/math/Matrix4.h"
#include "core/math/MatrixStack.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Matrix4 FromGlm(const glm::mat4& g) { return Matrix4(glm::value_ptr(g)); }

// The tolerance is absolute and applies to each element on its own. A tolerance of 0 asks for
// equal values, though 0 and -0 still pass; a bitwise check needs memcmp instead.
void ExpectNear(const float* expected, const float* actual, float tol = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], actual[i], tol) << "element " << i;
}

// Rotation, non-uniform scale and translation, as glm builds them.
glm::mat4 AffineGlm(float angle, glm::vec3 axis, glm::vec3 scale, glm::vec3 move) {
  // Each glm call multiplies on the right, so g ends as translate x rotate x scale: a point is
  // scaled first, then turned, then moved.
  glm::mat4 g = glm::translate(glm::mat4(1.0f), move);
  g = glm::rotate(g, angle, glm::normalize(axis));
  return glm::scale(g, scale);
}

// The third entry has determinant 0.01 x 0.02 x 0.05 = 1e-5, so the inverse must not treat a small
// determinant as singular.
const glm::mat4 kAffines[] = {
    AffineGlm(0.7f, {1, 2, 3}, {1, 1, 1}, {4, -5, 6}),
    AffineGlm(-2.4f, {0, 1, 0}, {2, 0.5f, 3}, {0.1f, 0.2f, -9}),
    AffineGlm(3.0f, {-1, 0.3f, 0.2f}, {0.01f, 0.02f, 0.05f}, {100, 0, -3}),
};

TEST(Matrix4Test, DefaultIsZeroAndStackStartsWithIdentity) {
  Matrix4 zero;
  for (float v : zero.m) EXPECT_EQ(0.0f, v);
  MatrixStack stack;
  EXPECT_EQ(1, stack.Depth());
  ExpectNear(Matrix4::Identity().m, stack.Top()->m, 0.0f);
}

TEST(Matrix4Test, AxisRotationsMatchRightHandedTurns) {
  const struct {
    int (Matrix4::*set)(float);
    glm::vec3 axis;
  } cases[] = {{&Matrix4::SetRotationX, {1, 0, 0}}, {&Matrix4::SetRotationY, {0, 1, 0}}, {&Matrix4::SetRotationZ, {0, 0, 1}}};
  for (const auto& c : cases) {
    for (float angle : {0.0f, 0.5f, -1.3f, kPi / 2, 3.0f}) {
      // Starts all zero, so the setter must also write the ones on the diagonal to match glm.
      Matrix4 m;
      EXPECT_EQ(0, (m.*c.set)(angle));
      ExpectNear(glm::value_ptr(glm::rotate(glm::mat4(1.0f), angle, c.axis)), m.m);
    }
  }
  // A quarter turn about z takes x to y for a row vector on the left.
  Matrix4 rz;
  rz.SetRotationZ(kPi / 2);
  Vector3 p;
  TransformPoint4x3(p, Vector3(1, 0, 0), rz);
  EXPECT_NEAR(0.0f, p.x, 1e-6f);
  EXPECT_NEAR(1.0f, p.y, 1e-6f);
}

TEST(Matrix4Test, ProductsMatchGlmAndAllowAliasing) {
  const Matrix4 a = FromGlm(kAffines[0]);
  const Matrix4 b = FromGlm(kAffines[1]);
  float expected[16];
  // Copied out because the glm product is a temporary that dies at the end of this statement;
  // keeping its pointer would dangle.
  std::copy_n(glm::value_ptr(kAffines[1] * kAffines[0]), 16, expected);

  Matrix4 product;
  product.Multiply(a, b);
  ExpectNear(expected, product.m, 1e-4f);

  Matrix4 affine;
  // Agrees with the full product only because both inputs have (0, 0, 0, 1) as their last column.
  affine.MultiplyRotation(a, b);
  ExpectNear(expected, affine.m, 1e-4f);

  float separate[16], intoA[16], intoB[16];
  std::copy_n(a.m, 16, intoA);
  std::copy_n(b.m, 16, intoB);
  MatrixMultiply(separate, a.m, b.m);
  // The destination is also an input here and in the next call. Storing an element before all
  // reads of the old value are done would corrupt later sums, and the zero tolerance below would
  // show it.
  MatrixMultiply(intoA, intoA, b.m);
  MatrixMultiply(intoB, a.m, intoB);
  ExpectNear(separate, intoA, 0.0f);
  ExpectNear(separate, intoB, 0.0f);

  Matrix4 self = a;
  self.Multiply(self, self);
  ExpectNear(glm::value_ptr(kAffines[0] * kAffines[0]), self.m, 1e-4f);
}

TEST(Matrix4Test, MultiplyRotationIgnoresProjectionColumn) {
  Matrix4 a = FromGlm(kAffines[0]);
  // With these values a full product would give 5 in m[3] and 7 in m[15]. MultiplyRotation must
  // write the constants 0 and 1 there instead.
  a.m[3] = 5.0f;
  a.m[15] = 7.0f;
  Matrix4 r;
  r.MultiplyRotation(a, FromGlm(kAffines[1]));
  EXPECT_EQ(0.0f, r.m[3]);
  EXPECT_EQ(0.0f, r.m[7]);
  EXPECT_EQ(0.0f, r.m[11]);
  EXPECT_EQ(1.0f, r.m[15]);
}

// The physics replays and compares poses bit for bit: the product must sum
// each element in one fixed order, whether it is written into a, into b or
// elsewhere.
TEST(Matrix4Test, MultiplyRotationSumsEachElementInOneOrder) {
  // The fixed seed repeats the same matrices from run to run, so a reported trial number can be
  // reproduced.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> value(-300.0f, 300.0f);
  for (int trial = 0; trial < 40; ++trial) {
    Matrix4 a, b;
    // The last columns are random too, so reading them in place of the implied 0, 0, 0, 1 changes
    // the result.
    for (int i = 0; i < 16; ++i) a.m[i] = value(rng), b.m[i] = value(rng);
    float expected[16];
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 3; ++col) {
        // Evaluated left to right. Float addition is not associative, so another grouping, or
        // fusing a multiply with an add, can change the last bit and fail the memcmp.
        float sum = a.m[4 * row] * b.m[col] + a.m[4 * row + 1] * b.m[4 + col] + a.m[4 * row + 2] * b.m[8 + col];
        // Row 3 takes a's corner as 1, so b's translation is added last and without a
        // multiplication; the other rows take it as 0 and skip the term.
        if (row == 3) sum += b.m[12 + col];
        expected[4 * row + col] = sum;
      }
      expected[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
    }
    Matrix4 apart, intoA = a, intoB = b;
    apart.MultiplyRotation(a, b);
    intoA.MultiplyRotation(intoA, b);
    intoB.MultiplyRotation(a, intoB);
    for (const Matrix4* r : {&apart, &intoA, &intoB}) {
      EXPECT_EQ(0, std::memcmp(expected, r->m, sizeof expected)) << "trial " << trial;
    }
  }
}

TEST(Matrix4Test, InvertAffineMatchesGlmInverse) {
  for (const glm::mat4& g : kAffines) {
    float inverse[16];
    ASSERT_EQ(kMathOk, MatrixInvertAffine(inverse, glm::value_ptr(g)));
    const glm::mat4 expected = glm::inverse(g);
    for (int i = 0; i < 16; ++i) {
      // Relative for large elements, absolute below 1. The third matrix's inverse has a
      // translation element near -7800, where float spacing alone exceeds 1e-4.
      const float tol = 1e-4f * std::max(1.0f, std::fabs(glm::value_ptr(expected)[i]));
      EXPECT_NEAR(glm::value_ptr(expected)[i], inverse[i], tol) << i;
    }
    float product[16];
    MatrixMultiply(product, inverse, glm::value_ptr(g));
    ExpectNear(Matrix4::Identity().m, product, 1e-3f);
  }
}

TEST(Matrix4Test, InvertAffineRefusesWithoutTouchingDestination) {
  const glm::mat4 projection = glm::perspective(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
  Matrix4 singular = Matrix4::Identity();
  singular.m[5] = 0.0f;  // flattens y
  Matrix4 badCorner = Matrix4::Identity();
  // This matrix is invertible, so the refusal has to come from the check on the corner, which must
  // reject a deviation of 0.01.
  badCorner.m[15] = 1.01f;
  for (const float* source : {glm::value_ptr(projection), static_cast<const float*>(singular.m),
                              static_cast<const float*>(badCorner.m)}) {
    float destination[16];
    // A marker value: a write made before the source is fully checked would show up below.
    std::fill_n(destination, 16, 42.0f);
    EXPECT_EQ(kMathInvalidArgument, MatrixInvertAffine(destination, source));
    for (float v : destination) EXPECT_EQ(42.0f, v);
  }
  // Pins the numeric value as well as the name, so renumbering the constant fails here.
  EXPECT_EQ(static_cast<MathResult>(0x80070057u), kMathInvalidArgument);
}

TEST(Matrix4Test, TransformPointDividesByW) {
  Matrix4 m = Matrix4::Identity();
  m.m[12] = 2;
  m.m[13] = 4;
  m.m[14] = 6;
  m.m[15] = 2;  // w = 2
  Vector3 out;
  // (1 + 2, 2 + 4, 3 + 6) / 2 = (1.5, 3, 4.5), exact in float, so plain equality is enough.
  ASSERT_EQ(kMathOk, TransformPoint(out, Vector3(1, 2, 3), m));
  EXPECT_EQ(Vector3(1.5f, 3, 4.5f), out);

  // Projection by glm: the same point through glm's homogeneous product.
  const glm::mat4 projection = glm::perspective(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
  // glm's camera looks down -z, so z = -10 gives w = 10 and the division really matters.
  const glm::vec4 h = projection * glm::vec4(1, 2, -10, 1);
  ASSERT_EQ(kMathOk, TransformPoint(out, Vector3(1, 2, -10), glm::value_ptr(projection)));
  EXPECT_NEAR(h.x / h.w, out.x, 1e-5f);
  EXPECT_NEAR(h.y / h.w, out.y, 1e-5f);
  EXPECT_NEAR(h.z / h.w, out.z, 1e-5f);

  // Last column all zero: w = 0.
  Matrix4 flat = Matrix4::Identity();
  flat.m[15] = 0;
  out.Set(7, 8, 9);
  EXPECT_EQ(kMathInvalidArgument, TransformPoint(out, Vector3(1, 2, 3), flat));
  EXPECT_EQ(Vector3(7, 8, 9), out);
}

TEST(Matrix4Test, TransformPoint4x3IgnoresW) {
  Matrix4 m = FromGlm(kAffines[1]);
  // The point has x = 1, so w would be 3 x 1 + 1 = 4, and dividing by it would give a quarter of
  // the expected result.
  m.m[3] = 3.0f;  // would change w
  Vector3 out;
  TransformPoint4x3(out, Vector3(1, -2, 0.5f), m);
  const glm::vec4 e = kAffines[1] * glm::vec4(1, -2, 0.5f, 1);
  EXPECT_NEAR(e.x, out.x, 1e-4f);
  EXPECT_NEAR(e.y, out.y, 1e-4f);
  EXPECT_NEAR(e.z, out.z, 1e-4f);
}

// The two matrix checks look at every element (each lane group of four).
// Equal values, as float comparison has them: -0 equals 0 and a NaN equals
// nothing. The same bits, as kept results ask: -0 is not 0 and a NaN is
// itself.
TEST(Matrix4Test, SameValuesAndSameBitsCompareEveryElement) {
  struct Check {
    const char* name;
    bool (*same)(const Matrix4&, const Matrix4&);
    // What each check must answer for 0 against -0, and for a matrix holding a NaN against itself.
    bool zeroIsNegativeZero, nanIsItself;
  };
  const Check checks[] = {{"SameValues", SameValues, true, false}, {"SameBits", SameBits, false, true}};
  const Matrix4 base = FromGlm(kAffines[1]);
  for (const Check& check : checks) {
    SCOPED_TRACE(check.name);
    EXPECT_TRUE(check.same(base, base));
    for (int i = 0; i < 16; ++i) {
      Matrix4 other = base;
      // One float step upward, the smallest change possible; a zero element becomes the smallest
      // denormal. A check with any tolerance would miss it.
      other.m[i] = std::nextafter(other.m[i], 1e9f);
      EXPECT_FALSE(check.same(base, other)) << "element " << i;
      EXPECT_FALSE(check.same(other, base)) << "element " << i;
    }
    Matrix4 zero, negativeZero;
    negativeZero.m[6] = -0.0f;
    EXPECT_EQ(check.same(zero, negativeZero), check.zeroIsNegativeZero);
    Matrix4 withNaN = base;
    withNaN.m[15] = std::nanf("");
    EXPECT_EQ(check.same(withNaN, withNaN), check.nanIsItself);
  }
}

TEST(Matrix4Test, ToEulerRecoversAnglesOfXyzRotations) {
  // For R = Rx(a) Ry(b) Rz(c) in the column-vector sense, written row by row,
  // the angles come back as (a, -b, c).
  const float cases[][3] = {{0, 0, 0}, {0.3f, 0, 0}, {0, 0.4f, 0}, {0, 0, -1.1f}, {0.5f, -0.7f, 2.0f}, {-2.5f, 1.2f, -0.2f}};
  for (const auto& c : cases) {
    const glm::mat4 r = glm::rotate(glm::mat4(1.0f), c[0], {1, 0, 0}) * glm::rotate(glm::mat4(1.0f), c[1], {0, 1, 0}) *
                        glm::rotate(glm::mat4(1.0f), c[2], {0, 0, 1});
    // The transpose puts r in memory row by row, the layout for which the angles come back as (a,
    // -b, c). The middle angles in the table stay within a quarter turn, beyond which another
    // triple describes the same rotation.
    Matrix4 m(glm::value_ptr(glm::transpose(r)));
    float a, b, cc;
    m.ToEuler(a, b, cc);
    EXPECT_NEAR(c[0], a, 1e-5f);
    EXPECT_NEAR(-c[1], b, 1e-5f);
    EXPECT_NEAR(c[2], cc, 1e-5f);
  }
}

TEST(Matrix4Test, ToEulerClampsInPlaceAndHandlesGimbal) {
  Matrix4 m = Matrix4::Identity();
  m.m[0] = 0.0f;
  // Outside the range of a sine. ToEuler writes the clamped 1 back into the matrix, so the call
  // can change its object.
  m.m[2] = 1.2f;
  m.m[4] = 0.5f;
  m.m[5] = std::sqrt(0.75f);
  float a = 9, b = 9, c = 9;
  m.ToEuler(a, b, c);
  EXPECT_EQ(1.0f, m.m[2]);
  EXPECT_NEAR(-kPi / 2, b, 1e-6f);
  // At this pole the first and third turns share an axis, so only their combination is defined: a
  // is set to 0 and c carries it all, atan2(0.5, sqrt(0.75)) = 30 degrees.
  EXPECT_EQ(0.0f, a);
  EXPECT_NEAR(kPi / 6, c, 1e-6f);  // atan2(m[4], m[5])
}

TEST(Matrix4Test, ApplySpring) {
  // Hand-worked: D = (3,0,0), L = 3, V = 0.5 (1,0,0), s = 4 x 0.5 + 2 x (1 - 3) = -2,
  // point += 0.5 x -2 x (1,0,0).
  Vector3 point(3, 0, 0), out;
  // The 0.5 is used twice, to scale (1,0,0) into V and again in the final step. The result goes
  // into point as well as out.
  ApplySpring(out, point, Vector3(0, 0, 0), Vector3(1, 0, 0), 0.5f, 2.0f, 4.0f, 1.0f);
  EXPECT_EQ(Vector3(2, 0, 0), point);
  EXPECT_EQ(point, out);

  // The distance to the anchor is 0, so there is no direction to divide out; the point must stay
  // put even with a non-zero fourth argument.
  Vector3 onAnchor(1, 2, 3);
  ApplySpring(out, onAnchor, Vector3(1, 2, 3), Vector3(5, 5, 5), 0.1f, 8.0f, 20.0f, 1.0f);
  EXPECT_EQ(Vector3(1, 2, 3), onAnchor);
  EXPECT_EQ(onAnchor, out);
}

TEST(MatrixStackTest, PushCopiesTopAndPopKeepsTheBottom) {
  MatrixStack stack;
  Matrix4 t = Matrix4::Identity();
  t.m[12] = 5.0f;
  EXPECT_EQ(stack.Top(), stack.SetTop(t));
  EXPECT_EQ(2, stack.Push());
  EXPECT_EQ(5.0f, stack.Top()->m[12]);
  // Top gives direct access to the stored matrix. The edit must stay in the pushed copy, so the
  // level below still reads 5 after Pop.
  stack.Top()->m[12] = 6.0f;
  stack.Pop();
  EXPECT_EQ(5.0f, stack.Top()->m[12]);
  // Both of these pops happen at depth 1, where Pop keeps the last level and its contents.
  stack.Pop();
  stack.Pop();
  ASSERT_EQ(1, stack.Depth());
  EXPECT_EQ(5.0f, stack.Top()->m[12]);
  stack.Push();
  // Clear must reset the bottom matrix too, which still holds the 5 set earlier, and not just the
  // depth.
  stack.Clear();
  EXPECT_EQ(1, stack.Depth());
  ExpectNear(Matrix4::Identity().m, stack.Top()->m, 0.0f);
}

TEST(Vector3Test, Basics) {
  Vector3 v;
  EXPECT_EQ(Vector3(0, 0, 0), v);
  v.Set(1, 2, 2);
  EXPECT_EQ(9.0f, Vector3::LengthSquared(v));
  Vector3 half;
  Vector3::Divided(half, v, 2.0f);
  EXPECT_EQ(Vector3(0.5f, 1, 1), half);
  // Division by zero is not intercepted: 1 / 0 follows IEEE rules and gives infinity, so callers
  // must check the divisor themselves.
  Vector3::Divided(half, v, 0.0f);
  EXPECT_TRUE(std::isinf(half.x));
  Vector3 copy;
  EXPECT_EQ(v, copy.Assign(v));
}

}  // namespace
