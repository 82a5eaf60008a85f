#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resources/resources.h"

// The program's resource tables: the ids and order of the menus 105, 107
// and 116, the accelerator table 106 and the icons.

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
  for (int id : {105, 107})
  {
    HMENU menu = LoadMenuA(nullptr, id);
    ASSERT_NE(menu, nullptr) << id;
    EXPECT_EQ(Ids(GetSubMenu(menu, 0)), file) << id;
    EXPECT_EQ(Ids(GetSubMenu(menu, 1)), option) << id;
    EXPECT_EQ(MenuObjectOf(menu)->items.size(), 2u);
    // The labels carry the keys the window implements.
    EXPECT_EQ(FindMenuItem(menu, 57601)->label, "&Open ROM\tCtrl+O");
    EXPECT_EQ(FindMenuItem(menu, 40057)->label, "Slot #&3\tShift+F3");
    EXPECT_EQ(FindMenuItem(menu, 40066)->label, "Slot #&3\tF3");
    EXPECT_EQ(FindMenuItem(menu, 40034)->label, "Snes &Superscope #1");
    EXPECT_TRUE(FindMenuItem(menu, 40034)->radio);
    EXPECT_TRUE(FindMenuItem(menu, 40023)->checkable);
    DestroyMenu(menu);
  }
  HMENU english = LoadMenuA(nullptr, 105), japanese = LoadMenuA(nullptr, 107);
  EXPECT_EQ(MenuObjectOf(GetSubMenu(english, 1))->items[6].label, "&Volume Level");
  EXPECT_EQ(MenuObjectOf(GetSubMenu(japanese, 1))->items[6].label, "ボリュームレベル(&V)");
  EXPECT_EQ(LoadMenuA(nullptr, 106), nullptr);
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
