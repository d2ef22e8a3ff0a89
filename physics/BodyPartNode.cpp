/*
 * Gives each moving piece of a model a body and keeps bodies, collision shapes and mesh nodes in
 * step. Names, the attach name, children and gameObject are set first; Build then works from the
 * top node down, handing each child the pivot its offset is measured from. Advance also runs top
 * down, carrying the parent's frame along. The other passes treat the node's own body first and
 * then recurse, and they test body_ because a node built without a source body has none.
 */
#include "physics/BodyPartNode.h"

#include <algorithm>

#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "assets/vxf/Model.h"

// Constructor and destructor are defined here because the header only forward declares RigidBody,
// and unique_ptr needs the complete type to delete one.
BodyPartNode::BodyPartNode() = default;

BodyPartNode::~BodyPartNode() { DestroyTree(); }

// Names are looked up only in Build: one added later has no geometry, and GeometryIndex gives -1
// for it, until the tree is built again.
void BodyPartNode::AddCollisionName(const std::string& name) { collisionNames_.push_back(name); }

// The returned pointer stays valid as more children are added, since the vector moves the owning
// pointers and not the nodes. A null child is not stored.
BodyPartNode* BodyPartNode::AddChild(std::unique_ptr<BodyPartNode> child) {
  if (!child) return nullptr;
  children_.push_back(std::move(child));
  return children_.back().get();
}

BodyPartNode* BodyPartNode::GetChild(int index) const {
  return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

void BodyPartNode::Build(NodePoseTarget* instance, RigidBody* source, const Vector3& origin, BodyPartNode* parentNode,
                         RigidBody* parentBody) {
  parent_ = parentNode;
  // Only the top node remembers the source body; on every deeper node SourceBody() is null.
  sourceBody_ = parentNode ? nullptr : source;
  // A rebuild keeps the body and so its id; a new id is drawn only when the body is first made.
  if (!body_ && source) {
    body_ = std::make_unique<RigidBody>();
    body_->world = source->world;
    body_->node = this;
    if (source->world) body_->id = source->world->NextBodyId();
  }
  model_ = instance ? instance->GetModel() : nullptr;
  if (body_) {
    // A rebuild may be against another instance: the old bindings go first.
    body_->BindOutputs(nullptr, nullptr, nullptr, nullptr);
    body_->ClearGeometry();
    body_->owner = gameObject;
    const Quaternion orientation = gameObject ? gameObject->BodyOrientation() : Quaternion();
    body_->SetTransformQuaternion(orientation, gameObject ? gameObject->BodyPosition() : Vector3());
    // The top node's body hangs below the source body, a deeper one below its parent node's body.
    body_->parent = parentBody ? parentBody : source;
  }
  // The named geometries move from the source body into this node's, packed
  // in name order; a name the source lacks only leaves its index at -1.
  geometryIndices_.assign(collisionNames_.size(), -1);
  if (source) {
    for (size_t i = 0; i < collisionNames_.size(); ++i) {
      const int found = source->FindGeometryIndex(collisionNames_[i]);
      geometryIndices_[i] = found;
      if (found < 0) continue;
      if (body_) body_->AddGeometry(source->geometries[static_cast<size_t>(found)], true);
      // The geometry keeps its place in the source's list and is only switched off there, so the
      // indices noted for other names still hold.
      source->enabled[static_cast<size_t>(found)] = 0;
    }
  }
  instance_ = instance;
  // Without an instance or an attach name the index is -1, and the node then drives no mesh node.
  attachIndex_ = instance && attachName_ ? instance->FindMeshNode(attachName_) : -1;
  if (attachIndex_ != -1) {
    const VX_GeoObject* geo = model_ ? model_->GeoObject(attachIndex_) : nullptr;
    pivot_ = geo ? geo->nodeTM.Translation() : Vector3();
    offset_ = pivot_ - origin;
    // Only the node's matrix and vector are bound; Advance skips the two outputs left null.
    if (body_) body_->BindOutputs(nullptr, instance->NodeLocal(attachIndex_), instance->NodeVector(attachIndex_), nullptr);
  }
  // A node without a mesh node passes its own origin on, so a child's offset counts from the
  // nearest attached ancestor. With a pivot of (1,2,0) here and (1,5,0) in the child, the child's
  // offset is (0,3,0).
  const Vector3 childOrigin = attachIndex_ != -1 ? pivot_ : origin;
  for (auto& child : children_) child->Build(instance, source, childOrigin, this, body_.get());
  // The top node must be on the heap and no longer owned by the caller, since the source's
  // unique_ptr will delete it. The test against this keeps a rebuild from deleting the very tree
  // being built.
  if (source && !parentNode && source->partTree.get() != this) {
    // The source body takes the tree over (a tree built before on it goes).
    std::unique_ptr<BodyPartNode> previous = std::move(source->partTree);
    source->partTree.reset(this);
    previous.reset();
  }
}

void BodyPartNode::Advance(float span, int b, const Matrix4& parentMatrix, const Vector3& parentPosition) {
  // Stays the identity for a node without a body, so that its children get the parent's rotation
  // unchanged.
  Matrix4 r = Matrix4::Identity();
  if (body_) {
    RigidBody& body = *body_;
    // The lowest bit of b picks the state to read, the other one is written: b = 3 reads state 1
    // and writes state 0.
    BodyState& from = body.states[b & 1];
    BodyState& next = body.states[1 - (b & 1)];
    Vector3 p;
    Quaternion q;
    InterpolatePosition(p, from.position, 0.0f, body.goalPosition, body.duration, span);
    InterpolateOrientation(q, from.orientation, 0.0f, body.goalOrientation, body.duration, span);
    RotationToward(r, q, from, body.goalRotation, body.duration, span);
    // A body with less budget than the span stands still: its outputs are left alone and its state
    // is copied across, so that both slots hold the same pose.
    if (body.budget >= span) {
      if (body.outMatrix) {
        Matrix4 unpivot = Matrix4::Identity();
        // Shifting by the negated pivot before the turn makes the mesh turn about its pivot
        // instead of the model's origin.
        unpivot.m[12] = -pivot_.x;
        unpivot.m[13] = -pivot_.y;
        unpivot.m[14] = -pivot_.z;
        Matrix4 turned{Matrix4::Unset{}};
        turned.MultiplyRotation(unpivot, r);
        body.outMatrix->MultiplyRotation(turned, parentMatrix);
      }
      if (body.outPosition) {
        Vector3 placed;
        TransformPoint4x3(placed, p, parentMatrix);
        *body.outPosition = placed + parentPosition;
      }
      if (body.outOrientation) *body.outOrientation = q;
      if (body.outAngles) q.ToEuler(body.outAngles->x, body.outAngles->y, body.outAngles->z);
      // The state is kept in the parent's frame, as p and q were before parentMatrix; storing the
      // placed pose would apply the parent again at the next advance.
      next.position = p;
      next.orientation = q;
      next.rotation = r;
    } else {
      next = from;
    }
    // What is left leads from the new state to the same goal: a duration of 0.10 after a span of
    // 0.04 is 0.06. A longer span ends at 0, never below.
    body.duration = body.duration > span ? body.duration - span : 0.0f;
    body.budget = body.budget > span ? body.budget - span : 0.0f;
  }
  Matrix4 childMatrix{Matrix4::Unset{}};
  childMatrix.MultiplyRotation(r, parentMatrix);
  for (auto& child : children_) {
    Vector3 childPosition;
    TransformPoint4x3(childPosition, child->offset_, parentMatrix);
    child->Advance(span, b, childMatrix, childPosition + parentPosition);
  }
}

void BodyPartNode::ComputeBounds() {
  // A negative radius means not yet computed, so only stale spheres are worked out again. The
  // children must be done first, since this node's sphere is built from theirs; a radius of 0
  // encloses nothing and is passed over.
  if (body_ && body_->boundRadius < 0.0f) body_->ComputeBounds();
  for (auto& child : children_) {
    if (child->boundRadius < 0.0f) child->ComputeBounds();
  }
  // The sphere only culls pairs: it encloses this node's body and the children.
  auto each = [&](auto&& f) {
    if (body_ && body_->boundRadius > 0.0f) f(body_->boundCentre, body_->boundRadius);
    for (auto& child : children_) {
      if (child->boundRadius > 0.0f) f(child->boundCentre, child->boundRadius);
    }
  };
  EnclosingSphere(each, boundCentre, boundRadius);
}

// A negative radius makes the next ComputeBounds work out the whole subtree again; 0 or more would
// be taken as already known.
void BodyPartNode::InvalidateBounds(float radius) {
  boundRadius = radius;
  if (body_) body_->InvalidateBounds(radius);
  for (auto& child : children_) child->InvalidateBounds(radius);
}

void BodyPartNode::BeginStep(float budget) {
  if (body_) body_->BeginStep(budget);
  for (auto& child : children_) child->BeginStep(budget);
}

void BodyPartNode::PrepareMotion(float dt) {
  if (body_) body_->PrepareMotion(dt);
  for (auto& child : children_) child->PrepareMotion(dt);
}

void BodyPartNode::SaveState(int snapshot) {
  if (body_) body_->SaveState(snapshot);
  for (auto& child : children_) child->SaveState(snapshot);
}

// One changed flag is passed by reference through the whole subtree, so the caller reads a single
// answer for all its bodies.
void BodyPartNode::RestoreState(int snapshot, bool freeze, float time, bool& changed) {
  if (body_) body_->RestoreState(snapshot, freeze, time, changed);
  for (auto& child : children_) child->RestoreState(snapshot, freeze, time, changed);
}

void BodyPartNode::PromotePendingContacts() {
  if (body_) body_->PromotePendingContacts();
  for (auto& child : children_) child->PromotePendingContacts();
}

void BodyPartNode::ReportContacts() {
  if (body_) body_->ReportContacts();
  for (auto& child : children_) child->ReportContacts();
}

void BodyPartNode::SetCollisionMasks(uint32_t category, uint32_t mask) {
  if (body_) body_->SetCollisionMasks(category, mask);
  for (auto& child : children_) child->SetCollisionMasks(category, mask);
}

// fn runs while children_ is being iterated, so it must not add or remove nodes of the tree.
void BodyPartNode::VisitBodies(void (*fn)(RigidBody*, void*), void* context) {
  if (body_) fn(body_.get(), context);
  for (auto& child : children_) child->VisitBodies(fn, context);
}

// Children go first because their bodies point to this node's body as their parent. Running it
// again, as the destructor does after an explicit call, finds nothing left to delete.
void BodyPartNode::DestroyTree() {
  children_.clear();
  collisionNames_.clear();
  geometryIndices_.clear();
  body_.reset();
}
