// A record of a flight of the x86_64 module in the host stand-in: every call
// the host makes into the module and every call the module makes into the
// host, in order, with their arguments and results, as the host's call
// recording (HostProbe::ModuleCalled) and this program, which makes the
// host's calls, tell them. The 32-bit DLLs are replayed against it in a CPU
// emulator (tests/windows/replay_flight.py). Printed on standard output, one call a
// line:
//   > NAME ARGUMENT...   a call of the host into the module
//   < NAME ARGUMENT... [= RESULT...]   a call of the module into the host
//   = RESULT...          what the last call of the host into the module gave
// Numbers in their shortest exact form (a NaN with its bits), whole numbers
// in decimal, texts as their bytes in double quotes (\xNN for a byte that is
// not printable, a quote or a backslash), a vessel as @name, an attachment
// point as @vessel#index, any other pointer by the name this program gave it
// (@null for none, @function for the module's code).
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/module_loader.h"
#include "core/scenario.h"
#include "core/world.h"
#include "host/keys.h"
#include "host/sketchpad.h"
#include "host/vessel.h"
#include "support/quiet_probe.h"

namespace {

// A value as the record keeps it, copied out of the call: a vessel's or a
// point's name is taken when the call is made; another pointer is named when
// the record is printed, once every pointer has its name.
struct Value {
  enum class Kind { kNumber, kWhole, kText, kHandle, kPointer, kKeys, kSpec };
  Kind kind = Kind::kPointer;
  double number = 0.0;
  long long whole = 0;
  std::string text;  // kText: the bytes; kHandle: the name
  const void* pointer = nullptr;
  std::vector<int> list;  // kKeys: the keys held; kSpec: the HUD's four integers
};

Value Number(double number) { return {Value::Kind::kNumber, number, 0, {}, nullptr, {}}; }
Value Whole(long long whole) { return {Value::Kind::kWhole, 0.0, whole, {}, nullptr, {}}; }
Value Handle(std::string name) {
  return {Value::Kind::kHandle, 0.0, 0, std::move(name), nullptr, {}};
}
Value Address(const void* pointer) { return {Value::Kind::kPointer, 0.0, 0, {}, pointer, {}}; }

std::string PointName(const AttachmentObject& point) {
  const VesselObject& owner = *point.owner();
  const std::vector<AttachmentObject*>& points = owner.attachments();
  std::size_t index = 0;
  while (index < points.size() && points[index] != &point) ++index;
  return owner.name() + "#" + std::to_string(index);
}

Value Copy(const sim::CallValue& value) {
  switch (value.kind) {
    case sim::CallValue::Kind::kNumber:
      return Number(value.number);
    case sim::CallValue::Kind::kWhole:
      return Whole(value.whole);
    case sim::CallValue::Kind::kText:
      return {Value::Kind::kText, 0.0, 0, std::string(value.text), nullptr, {}};
    case sim::CallValue::Kind::kVessel:
      if (value.pointer == nullptr) break;
      return Handle(static_cast<const VesselObject*>(value.pointer)->name());
    case sim::CallValue::Kind::kPoint:
      if (value.pointer == nullptr) break;
      return Handle(PointName(*static_cast<const AttachmentObject*>(value.pointer)));
    case sim::CallValue::Kind::kPointer:
      break;
  }
  return Address(value.pointer);
}

struct Event {
  char direction;  // '>', '<' or '='
  std::string function;
  std::vector<Value> arguments;
  std::vector<Value> results;
};

class Record final : public sim::QuietProbe {
 public:
  void Name(const void* pointer, std::string name) { names_[pointer] = std::move(name); }

  // The host calls the module; then tells what it gave back, if anything.
  void Calls(std::string function, std::vector<Value> arguments) {
    events_.push_back({'>', std::move(function), std::move(arguments), {}});
  }
  void Gave(std::vector<Value> results) { events_.push_back({'=', {}, {}, std::move(results)}); }

  void ModuleCalled(std::string_view function, std::initializer_list<sim::CallValue> arguments,
                    std::initializer_list<sim::CallValue> results) override {
    Event event{'<', std::string(function), {}, {}};
    for (const sim::CallValue& value : arguments) event.arguments.push_back(Copy(value));
    for (const sim::CallValue& value : results) event.results.push_back(Copy(value));
    events_.push_back(std::move(event));
  }

  void Print() const {
    for (const Event& event : events_) {
      std::string line(1, event.direction);
      if (!event.function.empty()) line += " " + event.function;
      for (const Value& value : event.arguments) line += " " + Text(value);
      if (event.direction == '<' && !event.results.empty()) line += " =";
      for (const Value& value : event.results) line += " " + Text(value);
      std::printf("%s\n", line.c_str());
    }
  }

 private:
  std::string Text(const Value& value) const {
    switch (value.kind) {
      case Value::Kind::kNumber:
        return NumberText(value.number);
      case Value::Kind::kWhole:
        return std::to_string(value.whole);
      case Value::Kind::kText:
        return Quoted(value.text);
      case Value::Kind::kHandle:
        return "@" + value.text;
      case Value::Kind::kPointer:
        return PointerText(value.pointer);
      case Value::Kind::kKeys:
        return ListText("keys", value.list);
      case Value::Kind::kSpec:
        return ListText("spec", value.list);
    }
    return {};
  }

  static std::string NumberText(double number) {
    if (number != number) {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &number, sizeof bits);
      char text[32];
      std::snprintf(text, sizeof text, "nan(0x%016" PRIx64 ")", bits);
      return text;
    }
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, number).ptr;
    return {text, static_cast<std::size_t>(end - text)};
  }

  static std::string Quoted(std::string_view bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte > 0x7e || c == '"' || c == '\\') {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        quoted += escape;
      } else {
        quoted += c;
      }
    }
    return quoted + "\"";
  }

  static std::string ListText(const char* name, const std::vector<int>& list) {
    std::string text = std::string(name) + "(";
    for (std::size_t i = 0; i < list.size(); ++i) {
      text += (i == 0 ? "" : ",") + std::to_string(list[i]);
    }
    return text + ")";
  }

  std::string PointerText(const void* pointer) const {
    if (pointer == nullptr) return "@null";
    const auto name = names_.find(pointer);
    return name != names_.end() ? "@" + name->second : "@function";
  }

  std::vector<Event> events_;
  std::map<const void*, std::string> names_;
};

// The host's drawing surface: each call goes into the record as one the
// module made into the host.
class RecordedSketchpad final : public oapi::Sketchpad {
 public:
  explicit RecordedSketchpad(Record& record) : record_(record) {}

  unsigned int SetTextColor(unsigned int colour) override {
    const unsigned int previous = std::exchange(colour_, colour);
    record_.ModuleCalled("SetTextColor", {sim::Pointer(this), sim::Of(colour)},
                         {sim::Of(previous)});
    return previous;
  }
  bool Text(int x, int y, const char* text, int len) override {
    record_.ModuleCalled(
        "Text",
        {sim::Pointer(this), sim::Of(x), sim::Of(y),
         sim::Text(std::string_view(text, static_cast<std::size_t>(len))), sim::Of(len)},
        {sim::Of(true)});
    return true;
  }

 private:
  Record& record_;
  unsigned int colour_ = 0;
};

// The flight: the host's calls into the module, each in the record.
class Flight {
 public:
  explicit Flight(Record& record) : record_(record), sketchpad_(record) {
    record_.Name(&sketchpad_, "sketchpad");
    record_.Name(&spec_, "spec");
  }

  bool Load() {
    record_.Calls("load", {Handle("module")});
    std::string error;
    module_ = sim::VesselModule::Open(VANTREL_MODULE_PATH, error);
    if (module_ == nullptr) {
      std::fprintf(stderr, "flight_record: %s\n", error.c_str());
      return false;
    }
    record_.Name(module_->instance(), "module");
    return true;
  }

  void AskModule() {
    for (int call = 0; call < 2; ++call) {
      record_.Calls("ModuleDate", {});
      record_.Gave({{Value::Kind::kText, 0.0, 0, module_->ModuleDate(), nullptr, {}}});
    }
    for (int call = 0; call < 2; ++call) {
      record_.Calls("GetModuleVersion", {});
      record_.Gave({Whole(module_->GetModuleVersion())});
    }
  }

  // A ring made and set up as the simulator does, then given its block.
  VesselObject& AddRing(const std::string& name, const std::vector<std::string_view>& block) {
    VesselObject& ring = sim::world().AddVessel(name, "vantrel", module_.get());
    record_.Calls("ovcInit", {Handle(name), Whole(1)});
    ring.interface = module_->ovcInit(&ring, 1);
    record_.Name(ring.interface, name + ".interface");
    record_.Gave({Address(ring.interface)});
    record_.Calls("clbkDefineClass", {Handle(name), Address(nullptr)});
    sim::World::DefineClass(ring);
    const std::vector<std::unique_ptr<AirfoilObject>>& airfoils =
        sim::world().DefinitionOf(ring).airfoils;
    for (std::size_t index = 0; index < airfoils.size(); ++index) {
      record_.Name(airfoils[index].get(), name + ".airfoil" + std::to_string(index));
    }
    auto scenario = std::make_unique<sim::ScenarioBlock>(block);
    auto status = std::make_unique<int>();
    record_.Name(scenario.get(), name + ".scenario");
    record_.Name(status.get(), name + ".status");
    record_.Calls("clbkLoadState", {Handle(name), Address(scenario.get()), Address(status.get())});
    sim::Callbacks(ring).clbkLoadState(scenario.get(), status.get());
    kept_.push_back(std::move(scenario));
    statuses_.push_back(std::move(status));
    return ring;
  }

  void Step(const VesselObject& ring, double time) {
    record_.Calls("clbkStepBegin", {Handle(ring.name()), Number(time), Number(0.1), Number(51000)});
    sim::Callbacks(ring).clbkStepBegin(time, 0.1, 51000);
    record_.Calls("clbkStepEnd", {Handle(ring.name()), Number(time), Number(0.1), Number(51000)});
    sim::Callbacks(ring).clbkStepEnd(time, 0.1, 51000);
  }

  void Key(const VesselObject& ring, int key, bool down, const std::vector<int>& held) {
    char state[256] = {};
    for (const int code : held) state[code] = static_cast<char>(0x80);
    Value keys{Value::Kind::kKeys, 0.0, 0, {}, nullptr, held};
    record_.Calls("clbkKeyEvent", {Handle(ring.name()), Whole(key), Whole(down), keys});
    record_.Gave({Whole(sim::Callbacks(ring).clbkKeyEvent(key, down, state))});
  }

  void DrawHud(const VesselObject& ring, int mode, int width, int height) {
    spec_ = {width, height, width / 2, height / 2};
    Value spec{Value::Kind::kSpec, 0.0, 0, {}, nullptr, {width, height, width / 2, height / 2}};
    record_.Calls("clbkDrawHUD", {Handle(ring.name()), Whole(mode), spec, Address(&sketchpad_)});
    record_.Gave({Whole(sim::Callbacks(ring).clbkDrawHUD(mode, &spec_, &sketchpad_))});
  }

  void Save(const VesselObject& ring) {
    auto scenario = std::make_unique<sim::ScenarioBlock>([](std::string_view /*line*/) {});
    record_.Name(scenario.get(), ring.name() + ".saved");
    record_.Calls("clbkSaveState", {Handle(ring.name()), Address(scenario.get())});
    sim::Callbacks(ring).clbkSaveState(scenario.get());
    kept_.push_back(std::move(scenario));
  }

  void Airfoils(VesselObject& ring) {
    const std::vector<std::unique_ptr<AirfoilObject>>& airfoils =
        sim::world().DefinitionOf(ring).airfoils;
    for (std::size_t index = 0; index < airfoils.size(); ++index) {
      const AirfoilObject& airfoil = *airfoils[index];
      for (const double aoa : {-2.0, 0.25, 1.5}) {
        for (const double mach : {0.0, 0.9}) {
          record_.Calls("airfoil" + std::to_string(index),
                        {Address(ring.interface), Number(aoa), Number(mach), Number(1e6),
                         Address(airfoil.context)});
          double cl = 0.0;
          double cm = 0.0;
          double cd = 0.0;
          airfoil.coefficients(ring.interface, aoa, mach, 1e6, airfoil.context, &cl, &cm, &cd);
          record_.Gave({Number(cl), Number(cm), Number(cd)});
        }
      }
    }
  }

  void Remove(VesselObject& ring) {
    record_.Calls("ovcExit", {Address(ring.interface)});
    sim::world().RemoveVessel(ring);
  }

  void Unload() {
    sim::world().Clear();
    record_.Calls("unload", {Handle("module")});
    module_.reset();
  }

 private:
  Record& record_;
  RecordedSketchpad sketchpad_;
  HUDPAINTSPEC spec_{};
  std::unique_ptr<sim::VesselModule> module_;
  std::vector<std::unique_ptr<sim::ScenarioBlock>> kept_;
  std::vector<std::unique_ptr<int>> statuses_;
};

}  // namespace

int main() {
  Record record;
  sim::World::probe = &record;
  Flight flight(record);
  if (!flight.Load()) return 1;
  flight.AskModule();

  // The scenario's lines: the simulator's own, the ring's line valid, out of
  // range, malformed, a longer key, with blanks before it, in lower case.
  VesselObject& ring = flight.AddRing(
      "Ring", {"STATUS Orbiting Earth", "NPLS 3", "RPOS 0 0 0", "NPLS 12", "NPLS -1", "NPLS x",
               "NPLSX 4", "NPLS", " NPLS 5", "NP", "npls +11", "AFCMODE 7"});
  // A block without the ring's line.
  VesselObject& second = flight.AddRing("Second", {"STATUS Landed Earth", "POS 0 0"});
  sim::world().AttachPayload(ring, "PL12", "Cargo12", 750.5);
  sim::world().AttachPayload(ring, "PL1", "Cargo1", 1234.5678);
  sim::world().AttachPayload(ring, "PL2", "Cargo2", 0.1);
  flight.Step(ring, 0.0);
  flight.DrawHud(ring, 1, 1024, 768);

  // J and N blocked by either Shift or Ctrl, not by Alt; a release; other keys.
  const int blocking[] = {OAPI_KEY_LSHIFT, OAPI_KEY_RSHIFT, OAPI_KEY_LCONTROL, OAPI_KEY_RCONTROL};
  for (const int key : {OAPI_KEY_J, OAPI_KEY_N}) {
    flight.Key(ring, key, false, {});
    for (const int modifier : blocking) flight.Key(ring, key, true, {modifier});
  }
  flight.Key(ring, OAPI_KEY_J, true, {OAPI_KEY_LALT});  // PL12, the last: wraps to PL1
  flight.Step(ring, 0.1);
  flight.DrawHud(ring, 2, 1280, 720);
  flight.Key(ring, OAPI_KEY_N, true, {OAPI_KEY_RALT});
  flight.Key(ring, OAPI_KEY_J, true, {});  // PL2
  flight.Key(ring, OAPI_KEY_J, true, {});  // PL3, empty
  flight.Key(ring, OAPI_KEY_Q, true, {});
  flight.Step(ring, 0.2);
  flight.DrawHud(ring, 3, 2500, 1821);
  for (int press = 0; press < 10; ++press) flight.Key(ring, OAPI_KEY_N, true, {});  // wraps
  flight.DrawHud(ring, 1, 1280, 720);
  flight.DrawHud(ring, 2, 2500, 1820);
  flight.DrawHud(ring, 3, 1024, 768);
  flight.Step(ring, 0.3);
  flight.Save(ring);
  flight.Save(second);
  flight.Airfoils(ring);
  flight.Remove(second);
  flight.Remove(ring);
  flight.Unload();
  sim::World::probe = nullptr;
  record.Print();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
