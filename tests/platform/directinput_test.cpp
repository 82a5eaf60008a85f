/*
 * Runs one DirectInput device through its life, from enumeration to reading states and losing the
 * joystick. The fixture plugs in two joysticks alike and opens the second, so changes made at
 * headless index 1 are what the device reports. Enumeration hands its results to callbacks, which
 * store them through the reference pointer. A state can be read once a data format is set and the
 * device acquired, in that order.
 */
#include <gtest/gtest.h>
#include <vector>

#include "platform/directinput.h"
#include "platform/headless.h"

// The layer's DirectInput over headless joysticks: enumeration, the objects
// a device reports, ranges, states and the acquisition rules.

using namespace plat;

namespace
{

// What one enumeration found: entry i of both vectors describes the same object.
struct Objects
{
  std::vector<DWORD> offsets;
  std::vector<GUID> types;
};

// The reference is the Objects given to EnumObjects. Returning DIENUM_CONTINUE is what brings the
// next object.
BOOL Collect(const DIDEVICEOBJECTINSTANCEA* object, void* reference)
{
  auto* objects = static_cast<Objects*>(reference);
  objects->offsets.push_back(object->dwOfs);
  objects->types.push_back(object->guidType);
  return DIENUM_CONTINUE;
}

// Keeps the instance GUID, which is what CreateDevice asks for.
BOOL CollectDevice(const DIDEVICEINSTANCEA* device, void* reference)
{
  static_cast<std::vector<GUID>*>(reference)->push_back(device->guidInstance);
  return DIENUM_CONTINUE;
}

class DirectInputLayer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartHeadless();
    JoystickState s;
    s.axis_count = 3;
    s.hat_count = 2;
    s.button_count = 4;
    PlugJoystick(s);
    PlugJoystick(s);
    ASSERT_EQ(DirectInputCreateA(nullptr, 0x0500, &di, nullptr), DI_OK);
    std::vector<GUID> devices;
    ASSERT_EQ(di->EnumDevices(DIDEVTYPE_JOYSTICK, CollectDevice, &devices, DIEDFL_ALLDEVICES), DI_OK);
    ASSERT_EQ(devices.size(), 2u);
    ASSERT_EQ(di->CreateDevice(devices[1], &device, nullptr), DI_OK);
  }
  void TearDown() override
  {
    // TearDown also runs when an assertion ends SetUp early, so either pointer may still be null.
    if (device)
      device->Release();
    if (di)
      di->Release();
    StopHeadless();
  }
  DirectInput* di = nullptr;
  DirectInputDevice* device = nullptr;
};

TEST_F(DirectInputLayer, ObjectsSitAtTheirJoystickStateOffsets)
{
  Objects axes, povs, buttons;
  EXPECT_EQ(device->EnumObjects(Collect, &axes, DIDFT_AXIS), DI_OK);
  EXPECT_EQ(device->EnumObjects(Collect, &povs, DIDFT_POV), DI_OK);
  EXPECT_EQ(device->EnumObjects(Collect, &buttons, DIDFT_BUTTON), DI_OK);
  // Offsets into DIJOYSTATE. Axes are four bytes each, the hats follow eight such values at 32,
  // and the buttons are single bytes from 48.
  EXPECT_EQ(axes.offsets, (std::vector<DWORD>{0, 4, 8}));
  EXPECT_TRUE(axes.types[2] == GUID_ZAxis);
  EXPECT_EQ(povs.offsets, (std::vector<DWORD>{32, 36}));
  EXPECT_EQ(buttons.offsets, (std::vector<DWORD>{48, 49, 50, 51}));
}

TEST_F(DirectInputLayer, StatesNeedAFormatAndAnAcquiredDeviceAndFollowTheRange)
{
  DIJOYSTATE state{};
  EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM); // no data format yet
  ASSERT_EQ(device->SetDataFormat(&c_dfDIJoystick), DI_OK);
  EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
  // DIPH_BYOFFSET makes 4 the offset of lY, so Y alone gets 0 to 255 and X keeps its default.
  DIPROPRANGE range{{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), 4, DIPH_BYOFFSET}, 0, 255};
  EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
  range.diph.dwObj = 12; // no fourth axis
  EXPECT_LT(device->SetProperty(DIPROP_RANGE, &range.diph), 0);
  ASSERT_EQ(device->Acquire(), DI_OK);

  JoystickState s;
  s.axis_count = 3;
  s.axes[0] = 32767;  // default range 0-65535
  s.axes[1] = -32768; // range 0-255
  s.hat_count = 2;
  s.hats[1] = 2 | 4; // right and down
  s.button_count = 4;
  s.buttons = 1u << 3;
  SetJoystick(1, s);
  ASSERT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
  EXPECT_EQ(state.lX, 65535);
  EXPECT_EQ(state.lY, 0);
  EXPECT_EQ(state.rgdwPOV[0], DI_POV_CENTRED);
  // Right and down is 135 degrees, in hundredths. Hat 0 was left at zero and reads as centred.
  EXPECT_EQ(state.rgdwPOV[1], 13500u);
  // A pressed button sets the high bit of its byte.
  EXPECT_EQ(state.rgbButtons[3], 0x80);
  EXPECT_EQ(state.rgbButtons[2], 0);
  // DIJOYSTATE has 80 bytes, and a size one short is refused.
  EXPECT_EQ(device->GetDeviceState(79, &state), DIERR_INVALIDPARAM);

  // Unplugged: input lost, and acquiring fails until the joystick is back.
  UnplugJoystick(1);
  EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DIERR_INPUTLOST);
  EXPECT_EQ(device->Acquire(), DIERR_INPUTLOST);
  ReplugJoystick(1);
  // Plugging the joystick back in does not restore the acquisition, so the caller has to acquire
  // again.
  EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
  EXPECT_EQ(device->Acquire(), DI_OK);
  EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
}

TEST_F(DirectInputLayer, VersionsAndUnknownDevicesAreRefused)
{
  DirectInput* other = nullptr;
  // Level 1 turns away version 0x0500 but still lets 0x0300 through; level 2, set below, refuses
  // that as well.
  RefuseDirectInputVersions(1);
  EXPECT_LT(DirectInputCreateA(nullptr, 0x0500, &other, nullptr), 0);
  EXPECT_EQ(other, nullptr);
  ASSERT_EQ(DirectInputCreateA(nullptr, 0x0300, &other, nullptr), DI_OK);
  DirectInputDevice* none = nullptr;
  GUID unknown{1, 2, 3, {}};
  // No enumerated device has this GUID, and the output pointer must stay null.
  EXPECT_LT(other->CreateDevice(unknown, &none, nullptr), 0);
  EXPECT_EQ(none, nullptr);
  other->Release();
  RefuseDirectInputVersions(2);
  EXPECT_LT(DirectInputCreateA(nullptr, 0x0300, &other, nullptr), 0);
}

} // namespace
