// What each simulated scale sends: the model table of the scale simulator. A model either talks
// on its own every period, or answers a request; adding a scale is adding a row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scalesim {

struct ScaleState {
  double weight = 0;  // net weight shown, may be negative
  double tare = 0;
  int decimals = 2;
  bool unstable = false;
  bool overload = false;
  bool silent = false;      // sends and answers nothing
  bool malformed = false;   // sends frames the readers must refuse
  double unit_price = 0;    // price per kilogram (price-computing scales)
  bool acknowledge = true;  // acknowledges prices it is sent
  bool long_reply = false;  // price-computing scale: the 27-byte reply with its auxiliary field
};

struct ScaleModel {
  std::string id;    // what --model takes
  std::string name;  // shown when the simulator starts
  // Bytes that ask for a reading; empty for a scale that sends on its own every period_ms.
  std::string request;
  int period_ms;
  std::function<std::string(const ScaleState&)> frame;
};

const std::vector<ScaleModel>& scale_models();
const ScaleModel* find_model(const std::string& id);

// Price frames (STX, six digits, ETX) a price-computing scale takes: the digits, when `input`
// starts with one.
std::optional<std::string> price_frame(const std::string& input);

}  // namespace scalesim
