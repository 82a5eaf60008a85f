#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "resources/resources.h"

// The program's resource tables: the ids and order of the menus 105, 107
// and 116, the accelerator table 106 and the icons, and the Japanese twin of
// every English menu item, dialog caption, control label and group box.

using namespace plat;

namespace
{

// The ids of a menu tree in order: a separator is 0, a pop-up is its items
// in brackets (-1 and -2).
void Flatten(HMENU menu, std::vector<int>* out)
{
  MenuObject* object = MenuObjectOf(menu);
  ASSERT_NE(object, nullptr);
  for (const MenuItem& item : object->items)
  {
    if (item.popup)
    {
      out->push_back(-1);
      Flatten(item.popup, out);
      out->push_back(-2);
    }
    else
      out->push_back(item.separator ? 0 : static_cast<int>(item.id));
  }
}

std::vector<int> Ids(HMENU menu)
{
  std::vector<int> ids;
  Flatten(menu, &ids);
  return ids;
}

std::vector<int> Range(int first, int last)
{
  std::vector<int> ids;
  for (int id = first; first <= last ? id <= last : id >= last; id += first <= last ? 1 : -1)
    ids.push_back(id);
  return ids;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
  std::vector<int> all;
  for (const std::vector<int>& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The dialogs in English and in Japanese.
const std::pair<int, int> DIALOGS[] = {{IDD_DISPLAY_SOUND, IDD_DISPLAY_SOUND_JA},
                                       {IDD_EMULATION, IDD_EMULATION_JA},
                                       {IDD_CONTROLLER, IDD_CONTROLLER_JA},
                                       {IDD_FOLDERS, IDD_FOLDERS_JA},
                                       {IDD_OTHER, IDD_OTHER_JA},
                                       {IDD_OPEN_ROM, IDD_OPEN_ROM_JA}};

class ResourceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartHeadless();
    SetModuleResources(&ProgramResources());
  }
  void TearDown() override { StopHeadless(); }
};

TEST_F(ResourceTest, TheMainMenusHoldTheCommandsInTheirOrder)
{
  const std::vector<int> file = Join({{57601, 0, -1},
                                      Range(40055, 40063),
                                      {-2, -1},
                                      Range(40064, 40072),
                                      {-2, 40002, 40075, 0, 40001, 40010, 0, 40011, 0, 40003}});
  const std::vector<int> option = Join({{-1, 40100, 40101, 0},
                                        Range(40102, 40107),
                                        {-2, 40007, 40074, 0, 40005, -1},
                                        Range(40023, 40029),
                                        {-1, 40031, 40032, 40033, 40034, 40036, 40035, -2},
                                        {40037, 40038, 40039, 40076, 40079, 40080, 40040, 40083, 0, -2, -1},
                                        Range(40017, 40013),
                                        {-2, 40085, 40008}});
  struct Case
  {
    int id;
    const char* open_rom;
    const char* superscope;
    const char* volume;
  } cases[] = {
      {105, "&Open ROM\tCtrl+O", "Snes &Superscope #1", "&Volume Level"},
      {107, "ROMを開く(&O)...\tCtrl+O", "SNES スーパースコープ #1(&S)", "ボリュームレベル(&V)"},
  };
  for (const Case& c : cases)
  {
    HMENU menu = LoadMenuA(nullptr, c.id);
    ASSERT_NE(menu, nullptr) << c.id;
    EXPECT_EQ(Ids(GetSubMenu(menu, 0)), file) << c.id;
    EXPECT_EQ(Ids(GetSubMenu(menu, 1)), option) << c.id;
    EXPECT_EQ(MenuObjectOf(menu)->items.size(), 2u);
    // The labels carry the keys the window implements; the slot items read
    // as the menu-state code relabels them, in both languages.
    EXPECT_EQ(FindMenuItem(menu, 57601)->label, c.open_rom);
    EXPECT_EQ(FindMenuItem(menu, 40057)->label, "Slot #&3\tShift+F3");
    EXPECT_EQ(FindMenuItem(menu, 40066)->label, "Slot #&3\tF3");
    EXPECT_EQ(FindMenuItem(menu, 40034)->label, c.superscope);
    EXPECT_TRUE(FindMenuItem(menu, 40034)->radio);
    EXPECT_TRUE(FindMenuItem(menu, 40023)->checkable);
    EXPECT_EQ(MenuObjectOf(GetSubMenu(menu, 1))->items[6].label, c.volume);
    DestroyMenu(menu);
  }
  EXPECT_EQ(LoadMenuA(nullptr, 106), nullptr);
}

// A label split into what a twin in the other language must share (the
// mnemonic's letter, upper case, and the shortcut column) and the words it
// translates.  "&&" is a literal "&"; a Japanese mnemonic stands in brackets
// after the words, "(&F)", and is not part of them.
struct LabelParts
{
  char mnemonic = 0;
  std::string shortcut;
  std::string words;
};

LabelParts SplitLabel(const std::string& label)
{
  LabelParts parts;
  std::string text = label;
  size_t tab = text.find('\t');
  if (tab != std::string::npos)
  {
    parts.shortcut = text.substr(tab + 1);
    text.resize(tab);
  }
  for (size_t i = 0; i < text.size(); i++)
  {
    if (text[i] != '&')
    {
      parts.words += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '&')
    {
      parts.words += '&';
      i++;
      continue;
    }
    if (i + 1 < text.size())
      parts.mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    if (!parts.words.empty() && parts.words.back() == '(' && i + 2 < text.size() && text[i + 2] == ')')
    {
      parts.words.pop_back();
      i += 2;
    }
  }
  return parts;
}

// The texts the Japanese resources show as the English ones do: names of
// filters, image formats, a device and a group of options that a Japanese
// user reads as they are, the pad's letter buttons, the window sizes, the
// layer items and the slot items (whose words the menu-state code writes in
// both languages alike).
bool ReadsTheSameInBothLanguages(const std::string& words)
{
  static const std::set<std::string> NAMES = {
      "SuperEagle", "2xSaI", "Super2xSaI",     "Scale2xSaI", "hq2x", "lq2x", "bmp", "pcx", "gif", "png",
      "DirectDraw", "CPU",   "Velmorix CD-DA", "Justifier",  "A",    "B",    "X",   "Y",   "L",   "R",
  };
  if (NAMES.count(words))
    return true;
  bool size = words.find('x') != std::string::npos;
  for (char c : words)
    size = size && (std::isdigit(static_cast<unsigned char>(c)) || c == 'x');
  if (size)
    return true;
  for (const char* prefix : {"Slot #", "BG#"})
  {
    if (words.rfind(prefix, 0) == 0 && words.size() == std::strlen(prefix) + 1 &&
        std::isdigit(static_cast<unsigned char>(words.back())))
      return true;
  }
  return false;
}

// A Japanese text beside its English twin: present, translated unless it is
// a name, and keeping what the keys need.
void ExpectTwinLabel(const std::string& where, const char* english, const char* japanese)
{
  ASSERT_NE(japanese, nullptr) << where;
  LabelParts e = SplitLabel(english), j = SplitLabel(japanese);
  EXPECT_EQ(j.mnemonic, e.mnemonic) << where << ": " << japanese;
  EXPECT_EQ(j.shortcut, e.shortcut) << where << ": " << japanese;
  EXPECT_EQ(j.words.empty(), e.words.empty()) << where << ": " << japanese;
  if (!e.words.empty() && j.words == e.words)
  {
    EXPECT_TRUE(ReadsTheSameInBothLanguages(e.words)) << where << " is left in English: " << japanese;
  }
}

void ExpectTwinMenus(const std::string& where, const MenuTemplate* english, const MenuTemplate* japanese)
{
  ASSERT_NE(english, nullptr) << where;
  ASSERT_NE(japanese, nullptr) << where;
  ASSERT_EQ(japanese->items.size(), english->items.size()) << where;
  for (size_t i = 0; i < english->items.size(); i++)
  {
    const MenuTemplateItem& e = english->items[i];
    const MenuTemplateItem& j = japanese->items[i];
    std::string at = where + " > " + (e.label ? e.label : "---");
    EXPECT_EQ(j.id, e.id) << at;
    EXPECT_EQ(j.separator, e.separator) << at;
    EXPECT_EQ(j.checkable, e.checkable) << at;
    EXPECT_EQ(j.radio, e.radio) << at;
    ASSERT_EQ(j.popup != nullptr, e.popup != nullptr) << at;
    if (!e.separator)
      ExpectTwinLabel(at, e.label, j.label);
    if (e.popup)
      ExpectTwinMenus(at, e.popup, j.popup);
  }
}

// Every entry of an English menu or dialog has its Japanese twin under the
// same id, in the same place, with a Japanese label that keeps the
// mnemonic letter and the shortcut column.  A dialog's group boxes pair up
// one to one: two groups sharing a caption in one language would be laid
// out as one.
TEST_F(ResourceTest, EveryEnglishEntryHasItsJapaneseTwin)
{
  ExpectTwinMenus("menu 105", FindMenuTemplate(105), FindMenuTemplate(107));

  for (auto [english_id, japanese_id] : DIALOGS)
  {
    std::string where = "dialog " + std::to_string(english_id);
    const DialogTemplate* e = FindDialogTemplate(english_id);
    const DialogTemplate* j = FindDialogTemplate(japanese_id);
    ASSERT_NE(e, nullptr) << where;
    ASSERT_NE(j, nullptr) << where;
    ExpectTwinLabel(where + " caption", e->caption, j->caption);
    ASSERT_EQ(j->controls.size(), e->controls.size()) << where;
    std::map<std::string, std::string> group_of, english_group_of;
    for (size_t i = 0; i < e->controls.size(); i++)
    {
      const DialogControlTemplate& ec = e->controls[i];
      const DialogControlTemplate& jc = j->controls[i];
      std::string at =
          where + " control " + std::to_string(i) + " (" + std::to_string(ec.id) + " " + ec.text + ")";
      EXPECT_EQ(jc.id, ec.id) << at;
      EXPECT_EQ(jc.kind, ec.kind) << at;
      EXPECT_EQ(jc.row, ec.row) << at;
      EXPECT_EQ(jc.column, ec.column) << at;
      EXPECT_EQ(jc.span, ec.span) << at;
      EXPECT_EQ(jc.picture, ec.picture) << at;
      ExpectTwinLabel(at, ec.text, jc.text);
      ASSERT_EQ(jc.group != nullptr, ec.group != nullptr) << at;
      if (!ec.group)
        continue;
      ExpectTwinLabel(at + " group", ec.group, jc.group);
      auto [to, fresh] = group_of.insert({ec.group, jc.group});
      EXPECT_EQ(to->second, jc.group) << at << ": one English group, two Japanese ones";
      auto [from, new_japanese] = english_group_of.insert({jc.group, ec.group});
      EXPECT_EQ(from->second, ec.group) << at << ": two English groups, one Japanese one";
    }
  }
}

// A page finds its controls by id: two controls of one dialog under one id
// would leave one of them out of its reach (and a click on it reported as
// the other's).  A picture shows a bitmap that exists.
TEST_F(ResourceTest, EveryControlOfADialogHasAnIdOfItsOwn)
{
  for (auto [english_id, japanese_id] : DIALOGS)
  {
    for (int id : {english_id, japanese_id})
    {
      const DialogTemplate* dialog = FindDialogTemplate(id);
      ASSERT_NE(dialog, nullptr) << id;
      std::map<int, std::string> seen;
      for (const DialogControlTemplate& control : dialog->controls)
      {
        if (control.kind == ControlKind::PICTURE)
        {
          EXPECT_NE(FindBitmap(control.picture), nullptr)
              << "dialog " << id << ": picture " << control.picture;
        }
        if (control.id == IDC_STATIC)
          continue;
        auto [first, fresh] = seen.insert({control.id, control.text});
        EXPECT_TRUE(fresh) << "dialog " << id << ": control " << control.id << " \"" << control.text
                           << "\" has the id of \"" << first->second << "\"";
      }
    }
  }
}

TEST_F(ResourceTest, TheVolumeMenuAndTheAcceleratorsAndTheIcons)
{
  HMENU volume = LoadMenuA(nullptr, 116);
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(Ids(volume), Join({{-1}, Range(40013, 40017), {-2}}));
  EXPECT_EQ(MenuObjectOf(volume)->items[0].label, "&Volume Level");

  const std::vector<Accelerator>* keys = FindAcceleratorTable(106);
  ASSERT_NE(keys, nullptr);
  std::vector<std::pair<int, UINT>> expected = {
      {'0', 40023},    {'1', 40024},    {'2', 40025},      {'3', 40026},    {'4', 40027}, {'5', 40028},
      {'6', 40029},    {'7', 40041},    {'7', 40041},      {'8', 40037},    {'9', 40038}, {VK_BACK, 40039},
      {VK_F11, 40002}, {VK_F12, 40075}, {VK_PAUSE, 40040}, {VK_TAB, 40076},
  };
  ASSERT_EQ(keys->size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++)
  {
    EXPECT_EQ((*keys)[i].vk, expected[i].first) << i;
    EXPECT_EQ((*keys)[i].command, expected[i].second) << i;
  }

  for (int id : {104, 113})
  {
    const IconImage* icon = FindIcon(id);
    ASSERT_NE(icon, nullptr) << id;
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->argb[0] >> 24, 0u); // transparent corner
    EXPECT_EQ(icon->argb[16 * 32 + 6] >> 24, 0xFFu) << id;
    EXPECT_NE(LoadIconA(nullptr, id), nullptr);
  }
  EXPECT_EQ(LoadIconA(nullptr, 105), nullptr);
}

} // namespace
