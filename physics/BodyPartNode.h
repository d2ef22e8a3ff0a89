// A tree of the pieces of an object that move relative to it while colliding
// on their own (a tyre on its hub, a weapon's arm, a hazard's blade). Each node
// names the model's collision objects that belong to its piece and the model
// node the piece moves with. Building the tree gives every node a body, moves
// the named geometries out of the object's body (the source body) into the
// node's, and binds the node's body to the model node, so that moving the
// body animates the mesh. The source body owns the tree once it is built.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vector3.h"
#include "physics/BodyOwner.h"

class Model;
class RigidBody;

class BodyPartNode {
 public:
  BodyPartNode();
  ~BodyPartNode();
  BodyPartNode(const BodyPartNode&) = delete;
  BodyPartNode& operator=(const BodyPartNode&) = delete;

  void AddCollisionName(const std::string& name);
  // The text must outlive the tree (it is not copied).
  void SetAttachName(const char* name) { attachName_ = name; }
  // The tree owns the child.
  BodyPartNode* AddChild(std::unique_ptr<BodyPartNode> child);
  BodyPartNode* GetChild(int index) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }

  // Builds this node and its children against a placed model and the source
  // body; origin is the point the node's pivot is measured from. Called on
  // the top node (no parent node, no parent body), which the source body
  // then owns as its part tree. Building again reuses the node bodies.
  void Build(NodePoseTarget* instance, RigidBody* source, const Vector3& origin, BodyPartNode* parentNode,
             RigidBody* parentBody);

  // Moves the node's body from state b by span in the frame of its parent
  // (matrix P, position v), writing the model node, then the children.
  void Advance(float span, int b, const Matrix4& parentMatrix, const Vector3& parentPosition);
  // The node's sphere: its body's and its children's.
  void ComputeBounds();
  void InvalidateBounds(float radius);
  // The body operations of the same names, on every node's body.
  void BeginStep(float budget);
  void PrepareMotion(float dt);
  void SaveState(int snapshot);
  void RestoreState(int snapshot, bool freeze, float time, bool& changed);
  void PromotePendingContacts();
  void ReportContacts();
  void SetCollisionMasks(uint32_t category, uint32_t mask);
  // Calls fn for every node's body, this node first.
  void VisitBodies(void (*fn)(RigidBody*, void*), void* context);

  // Deletes the children and the node bodies below and at this node.
  void DestroyTree();

  RigidBody* Body() const { return body_.get(); }
  BodyPartNode* Parent() const { return parent_; }
  RigidBody* SourceBody() const { return sourceBody_; }
  NodePoseTarget* Instance() const { return instance_; }
  Model* GetModel() const { return model_; }
  int AttachIndex() const { return attachIndex_; }
  const Vector3& Pivot() const { return pivot_; }
  const Vector3& Offset() const { return offset_; }
  int CollisionNameCount() const { return static_cast<int>(collisionNames_.size()); }
  // The index in the source body of the geometry named by name i, or -1.
  int GeometryIndex(int i) const {
    return i >= 0 && i < static_cast<int>(geometryIndices_.size()) ? geometryIndices_[i] : -1;
  }

  // The object whose pose and impact handler the node's body uses; set by the
  // builder before Build.
  BodyOwner* gameObject = nullptr;
  Vector3 boundCentre;
  float boundRadius = -1.0f;

 private:
  std::vector<std::string> collisionNames_;
  std::vector<int32_t> geometryIndices_;
  std::unique_ptr<RigidBody> body_;
  Model* model_ = nullptr;
  NodePoseTarget* instance_ = nullptr;
  RigidBody* sourceBody_ = nullptr;
  BodyPartNode* parent_ = nullptr;
  const char* attachName_ = nullptr;
  int attachIndex_ = -1;
  Vector3 pivot_;
  Vector3 offset_;
  std::vector<std::unique_ptr<BodyPartNode>> children_;
};
