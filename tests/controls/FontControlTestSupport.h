#pragma once
// The controls' tests run over the gui tests' headless world, with the sample
// fonts loaded, a small dictionary and the control classes registered.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../gui/DialogTestSupport.h"
#include "app/CfgNode.h"
#include "app/OXmlDataset.h"
#include "app/WDictionary.h"
#include "controls/ControlRegistrations.h"
#include "gui/GBmpFontManager.h"
#include "gui/GClassRegistry.h"

inline const char kFontControlDictionary[] =
    "<Dictionary>"
    "<Row Key=\"Play\" Value=\"Spielen\"/>"
    "<Row Key=\"Go\" Value=\"Los\"/>"
    "</Dictionary>";

class FontControlWorld : public GuiWorld {
 protected:
  void SetUp() override {
    GuiWorld::SetUp();
    ASSERT_TRUE(globals->GetBmpFontManager()->LoadConfig(WString("fonts.xml"), globals, globals->GetResourcePath()));
    ASSERT_TRUE(dictionaryFile.LoadFromMemory(kFontControlDictionary, sizeof(kFontControlDictionary) - 1, 0));
    globals->GetDictionary()->SetDataset(dictionaryFile.GetFirstChild("Dictionary"));
    RegisterControlClasses();
  }

  // A cfg tree from text ("key = value" lines, "name { ... }" objects).
  static std::unique_ptr<CfgNode> Cfg(const std::string& text) {
    auto node = std::make_unique<CfgNode>();
    std::string copy = text;
    if (!copy.empty()) {
      EXPECT_TRUE(node->ParseBuffer(copy.data(), copy.size())) << text;
    }
    return node;
  }
  GBmpFont* Font(const char* name) { return globals->GetBmpFontManager()->GetFont(WString(name)); }
  GBmpFont* CurrentFont() { return globals->GetBmpFontManager()->GetCurrentFont(); }

  static std::string Utf8(const WString& text) { return text.ToUTF8(); }

  OXmlDataset dictionaryFile;
};


