/*
 * Loads a pose from JSON into one flat list of parts plus a list of group sizes, then drives part
 * opacities from it. An update first resolves indices if the model is new, then settles each
 * group, and last copies the results to linked parts. The current opacities live in the model
 * context, so a fade continues from what the previous update wrote.
 */
#include "live2d/framework/l2d_pose.h"

#include <algorithm>

#include "live2d/context/model_context.h"
#include "live2d/framework/json_document.h"
#include "live2d/id/id.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"

namespace live2d::framework {
namespace {

float visible_param(ALive2DModel& model, const L2DPartsParam& part) {
  return model.model_context()->getParamFloat(part.param_index);
}

}  // namespace

void L2DPartsParam::initIndex(ALive2DModel& model) {
  ModelContext& context = *model.model_context();
  param_index = context.getParamIndex(ParamID::get_id(("VISIBLE:" + id).c_str()));
  parts_index = context.parts_index(PartsDataID::get_id(id.c_str()));
  // Set for links as well; initParam then clears it for the later parts of a group that the model
  // has.
  context.set_param_float(param_index, 1);
}

L2DPose* L2DPose::load(const void* bytes, int size) {
  auto* pose = new L2DPose();
  Json* json = Json::parse(static_cast<const char*>(bytes), size);
  Value& root = document_root(json);
  pose->fade_in_ms_ = std::max(root["fade_in"].to_int(500), 1);
  Value& groups = root["parts_visible"];
  const int group_count = groups.is_array() ? groups.size() : 0;
  for (int i = 0; i < group_count; ++i) {
    Value& group = groups[i]["group"];
    const int part_count = group.is_array() ? group.size() : 0;
    for (int j = 0; j < part_count; ++j) {
      Value& entry = group[j];
      L2DPartsParam part(entry["id"].c_str());
      Value& links = entry["link"];
      const int link_count = links.is_array() ? links.size() : 0;
      for (int k = 0; k < link_count; ++k) part.link.emplace_back(links[k].c_str());
      pose->parts_.push_back(std::move(part));
    }
    // Pushed even when 0, since a group starts at the sum of the sizes before it: sizes 2 and 3
    // put the second group at parts 2 to 4.
    pose->group_sizes_.push_back(part_count);
  }
  delete json;
  return pose;
}

void L2DPose::initParam(ALive2DModel& model) {
  ModelContext& context = *model.model_context();
  int first = 0;
  for (const int count : group_sizes_) {
    for (int k = first; k < first + count; ++k) {
      L2DPartsParam& part = parts_[k];
      part.initIndex(model);
      // The links of a missing part are not looked up; copyOpacityOtherParts skips them along with
      // it.
      if (part.parts_index < 0) continue;
      const float v = k == first ? 1.0f : 0.0f;
      context.set_parts_opacity(part.parts_index, v);
      context.set_param_float(part.param_index, v);
      for (L2DPartsParam& link : part.link) link.initIndex(model);
    }
    first += count;
  }
}

void L2DPose::updateParam(ALive2DModel& model) {
  if (&model != last_model_) initParam(model);
  last_model_ = &model;
  const std::int64_t now = userTimeNow();
  // A last time of 0 marks the first update, which must not fade by the whole clock value.
  float dt = last_time_ == 0 ? 0 : static_cast<float>(now - last_time_) / 1000.0f;
  last_time_ = now;
  if (dt < 0) dt = 0;
  int first = 0;
  for (const int count : group_sizes_) {
    normalizePartsOpacityGroup(model, first, count, dt);
    first += count;
  }
  copyOpacityOtherParts(model);
}

void L2DPose::normalizePartsOpacityGroup(ALive2DModel& model, int first, int count, float dt) {
  ModelContext& context = *model.model_context();
  int visible = -1;
  float opacity = 1;
  for (int k = first; k < first + count; ++k) {
    const L2DPartsParam& part = parts_[k];
    if (part.parts_index < 0 || visible_param(model, part) == 0) continue;
    // When several parts are set, the first in group order wins.
    if (visible >= 0) break;
    visible = k;
    // With a fade of 500 ms and a dt of 0.05 s, an update adds 0.1.
    opacity = context.parts_opacity(part.parts_index) + dt / (static_cast<float>(fade_in_ms_) / 1000.0f);
    opacity = std::min(opacity, 1.0f);
  }
  // With no part set, the group falls back to its first part at once, without a fade.
  if (visible < 0) {
    visible = first;
    opacity = 1;
  }
  for (int k = first; k < first + count; ++k) {
    const L2DPartsParam& part = parts_[k];
    if (part.parts_index < 0) continue;
    if (k == visible) {
      context.set_parts_opacity(part.parts_index, opacity);
      continue;
    }
    float a = 1 - opacity;
    // The background shows through by (1 - a) * (1 - opacity). At opacity 0.5, a = 0.5 would give
    // 0.25, so a becomes 1 - 0.15 / 0.5 = 0.7, which gives 0.15.
    if ((1 - a) * (1 - opacity) > kBackOpacityThreshold) a = 1 - kBackOpacityThreshold / (1 - opacity);
    // The minimum lets hidden parts only sink: one already at 0 stays there when a new fade starts
    // with a near 1.
    context.set_parts_opacity(part.parts_index, std::min(context.parts_opacity(part.parts_index), a));
  }
}

void L2DPose::copyOpacityOtherParts(ALive2DModel& model) {
  ModelContext& context = *model.model_context();
  for (const L2DPartsParam& part : parts_) {
    if (part.link.empty() || part.parts_index < 0) continue;
    const float opacity = context.parts_opacity(part.parts_index);
    for (const L2DPartsParam& link : part.link) {
      if (link.parts_index >= 0) context.set_parts_opacity(link.parts_index, opacity);
    }
  }
}

}  // namespace live2d::framework
