// What a component kind answers from its table row: class id, type code,
// catalogue key, shown name, model file, Bot Lab bitmaps and price.
#pragma once
#include <string>

#include "robots/ClassId.h"

struct KindConstants {
  ClassGuid id;
  int typeCode;
  // The catalogue key (BotComponent::Name).
  const char* name;
  const char* display;
  const char* model;
  // Null: the base's bitmap.
  const char* icon;
  const char* info;
  int price;
};

// Answers the constant operations of Base from a table row.
template <class Base>
class WithConstants : public Base {
 public:
  explicit WithConstants(const KindConstants& k) : k_(&k) {}

  ClassGuid ClassId() const override { return k_->id; }
  int TypeCode() const override { return k_->typeCode; }
  std::string Name() const override { return k_->name; }
  std::string DisplayName() const override { return k_->display; }
  std::string ModelFile() const override { return k_->model; }
  std::string IconBitmap() const override { return k_->icon ? std::string(k_->icon) : Base::IconBitmap(); }
  std::string InfoBitmap() const override { return k_->info ? std::string(k_->info) : Base::InfoBitmap(); }
  int Price() const override { return k_->price; }
  const KindConstants& Constants() const { return *k_; }

 private:
  const KindConstants* k_;
};
