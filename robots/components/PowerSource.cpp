/*
 * Takes power or air from a pool, where a draw is a negative amount: with 5 stored, -8 leaves 5
 * and answers -3 for power, -8 for air.
 */
#include "robots/components/PowerSource.h"

float DrawFromPool(float& pool, float amount) {
  const float t = amount + pool;
  if (t >= 0.0f) {
    pool = t;
    return 0.0f;
  }
  return t;
}

float DrawAirFromPool(float& pool, float amount) {
  const float t = amount + pool;
  if (t >= 0.0f) {
    pool = t;
    return 0.0f;
  }
  return amount;
}

float PowerSource::DrawPower(float amount) { return DrawFromPool(pool, amount); }
float PowerSource::DrawAir(float amount) { return DrawAirFromPool(pool, amount); }
