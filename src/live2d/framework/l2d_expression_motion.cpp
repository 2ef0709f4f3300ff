/*
 * Turns an expression file into a list of prepared parameter changes and applies them to a model.
 * loadJson does the arithmetic with "def" once, so updateParamExe only has to pick the model call
 * for each entry and hand on the weight. A document that cannot be parsed gives an expression with
 * default fades and no parameters.
 */
#include "live2d/framework/l2d_expression_motion.h"

#include "live2d/framework/json_document.h"
#include "live2d/model/alive2d_model.h"

namespace live2d::framework {

L2DExpressionMotion* L2DExpressionMotion::loadJson(const void* bytes, int size) {
  auto* expression = new L2DExpressionMotion();
  Json* json = Json::parse(static_cast<const char*>(bytes), size);
  Value& root = document_root(json);
  expression->fade_in_ms = root["fade_in"].to_int(1000);
  expression->fade_out_ms = root["fade_out"].to_int(1000);
  Value& params = root["params"];
  const int count = params.is_array() ? params.size() : 0;
  for (int i = 0; i < count; ++i) {
    Value& entry = params[i];
    L2DExpressionParam param;
    param.id = entry["id"].c_str();
    const auto value = static_cast<float>(entry["val"].to_double(0));
    Value& calc = entry["calc"];
    if (calc.equals("mult")) {
      auto def = static_cast<float>(entry["def"].to_double(1));
      // A default of 0 would divide by zero, so it counts as 1. With "val" 1.2 and "def" 0.8 the
      // stored factor is 1.5.
      if (def == 0) def = 1;
      param.calc = L2DExpressionParam::kMultiply;
      param.value = value / def;
    } else if (calc.equals("set")) {
      param.calc = L2DExpressionParam::kSet;
      param.value = value;
    } else {
      // A missing or unknown "calc" also ends here. With "val" 0.7 and "def" 0.2 the stored offset
      // is 0.5.
      param.calc = L2DExpressionParam::kAdd;
      param.value = value - static_cast<float>(entry["def"].to_double(0));
    }
    expression->params_.push_back(std::move(param));
  }
  // The Value references above point into this document, so it goes only after the last entry is
  // read.
  delete json;
  return expression;
}

void L2DExpressionMotion::updateParamExe(ALive2DModel& model, std::int64_t, float weight, MotionQueueEnt&) {
  for (const L2DExpressionParam& param : params_) {
    switch (param.calc) {
      case L2DExpressionParam::kSet:
        model.setParamFloat(param.id.c_str(), param.value, weight);
        break;
      case L2DExpressionParam::kMultiply:
        model.multParamFloat(param.id.c_str(), param.value, weight);
        break;
      default:
        model.addToParamFloat(param.id.c_str(), param.value, weight);
        break;
    }
  }
}

}  // namespace live2d::framework
