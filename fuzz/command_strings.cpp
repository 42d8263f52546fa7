// Command strings over arbitrary bytes: split, parse every command, read every
// parameter, and post them all through a factory that accepts any name.
#include <cstdint>
#include <string>

#include "gui/CommandStrings.h"
#include "gui/GCommandInvoker.h"

namespace {

class AnyFactory : public GBaseCommandFactory {
 public:
  struct Made : GInterfaceCommand {
    int Execute() override { return 1; }
  };
  GCommand* CreateCommand(const char* name, const char* params) override {
    if (!name || !*name) return nullptr;
    auto* c = new Made;
    c->SetCommandText(name);
    (void)params;
    return c;
  }
  const char* GetErrorText() const override { return "Class not declared"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CommandParser parser;
  parser.Parse(text.c_str());
  for (int i = 0; i < parser.GetCommandCount(); ++i) {
    parser.ParseCommand(i, text.c_str());
    parser.GetParams();
    parser.GetCommandName(i, text.c_str());
    for (int p = 0; parser.GetParam(p); ++p) {
    }
  }
  AnyFactory factory;
  GCommandInvoker invoker;
  PostCommandString(parser, text.c_str(), &factory, &invoker, nullptr);
  invoker.Execute(-1);
  return 0;
}
