// Nested transforms of model trees: a stack of owned matrices whose top is the
// last one pushed. Starts with one identity matrix.
#pragma once
#include <deque>

#include "core/math/Matrix4.h"

class MatrixStack {
 public:
  MatrixStack();
  ~MatrixStack();
  MatrixStack(const MatrixStack&) = delete;
  MatrixStack& operator=(const MatrixStack&) = delete;

  // Pushes a copy of the top; returns the new depth.
  int Push();
  // Copies the 16 values into the top matrix; returns the top.
  Matrix4* SetTop(const float* values16);
  Matrix4* SetTop(const Matrix4& matrix) { return SetTop(matrix.m); }
  // Deletes the top matrix. The bottom matrix is never popped, so the stack
  // always has a top.
  void Pop();
  // Deletes every matrix and starts again from one identity matrix.
  void Clear();

  Matrix4* Top() { return stack_.back(); }
  const Matrix4* Top() const { return stack_.back(); }
  int Depth() const { return static_cast<int>(stack_.size()); }

 private:
  void DeleteAll();
  std::deque<Matrix4*> stack_;
};
