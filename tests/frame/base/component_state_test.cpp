#include "frame/base/component_state.h"

#include "frame/collect/attributes.h"
#include "frame/gui/component/plug_interfaces.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Counts references like a component, but lives as long as the test.
template <typename... Interfaces>
struct Counted : Interfaces...
{
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }
    int references = 1;
};

struct IntegerParameter : Counted<IPlugValue>
{
    explicit IntegerParameter(int32_t value) : value(value) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    int32_t getValue() override { return value; }
    void setValue(int32_t v) override { value = v; }
    int32_t value;
};

struct FloatParameter : Counted<IPlugValue, IPlugValueNormalized>
{
    explicit FloatParameter(float value) : value(value) {}
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IPlugValueNormalized)
            return E_NOINTERFACE;
        *object = static_cast<IPlugValueNormalized*>(this);
        ++references;
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }
    int32_t getValue() override { return -1; }
    void setValue(int32_t) override { ADD_FAILURE() << "a float parameter is set as a float"; }
    float getNormalized() override { return value; }
    void setNormalized(float v) override { value = v; }
    float value;
};

// A component offering a state block, a parameter list, both or neither.
struct Component : Counted<IPlugStateBlock, IPlugParameterList>
{
    Component(bool block, bool list) : offersBlock(block), offersList(list) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (offersBlock && iid == IID_IPlugStateBlock)
            *object = static_cast<IPlugStateBlock*>(this);
        else if (offersList && iid == IID_IPlugParameterList)
            *object = static_cast<IPlugParameterList*>(this);
        else
            return E_NOINTERFACE;
        ++references;
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override { return ULONG(--references); }

    HRESULT getClassId(GUID* id) override
    {
        *id = classId;
        return S_OK;
    }
    HRESULT setState(const void* bytes, int32_t size) override
    {
        state.assign(static_cast<const char*>(bytes), size_t(size));
        return S_OK;
    }
    HRESULT getState(void* bytes, int32_t* size) override
    {
        if (bytes)
            std::memcpy(bytes, state.data(), state.size());
        *size = int32_t(state.size());
        return state.empty() ? E_FAIL : S_OK;
    }

    int32_t count() override { return int32_t(parameters.size()); }
    HRESULT getName(int32_t index, char* name) override
    {
        std::strcpy(name, parameters[size_t(index)].first.c_str());
        return S_OK;
    }
    HRESULT getParameter(int32_t index, IPlugValue** parameter) override
    {
        *parameter = parameters[size_t(index)].second;
        if (*parameter)
            (*parameter)->AddRef();
        return S_OK;
    }

    IUnknown* unknown() { return static_cast<IPlugStateBlock*>(this); }

    bool offersBlock;
    bool offersList;
    GUID classId{0x01234567, 0x89AB, 0xCDEF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    std::string state = "abc";
    std::vector<std::pair<std::string, IPlugValue*>> parameters;
};

TEST(ComponentState, ABlockIsSavedUnderTheClassIdentifierAlone)
{
    Component both(true, true);
    IntegerParameter level(4);
    both.parameters = {{"level", &level}};
    FAttributes attributes;
    ASSERT_TRUE(saveComponentState(attributes, both.unknown()));
    EXPECT_FALSE(attributes.contains("level"));
    const char* name = "0123456789ABCDEFFEDCBA9876543210";
    ASSERT_EQ(attributes.getDataSize(name), 3u);
    char bytes[3] = {};
    ASSERT_TRUE(attributes.getData(name, bytes, 3));
    EXPECT_EQ(std::string(bytes, 3), both.state);
    EXPECT_EQ(both.references, 1) << "every interface asked for is released";

    both.state = "z";
    ASSERT_TRUE(loadComponentState(attributes, both.unknown()));
    EXPECT_EQ(both.state, "abc");

    Component other(true, false);
    other.classId.Data1 = 0x11111111;
    other.state = "xy";
    EXPECT_FALSE(loadComponentState(attributes, other.unknown()));
    EXPECT_EQ(other.state, "xy") << "a block of another class is not given";

    Component empty(true, false);
    empty.state.clear();
    EXPECT_FALSE(saveComponentState(attributes, empty.unknown())) << "a refused or empty block";
    Component neither(false, false);
    EXPECT_FALSE(saveComponentState(attributes, neither.unknown()));
    EXPECT_FALSE(loadComponentState(attributes, neither.unknown()));
    EXPECT_FALSE(saveComponentState(attributes, nullptr));
}

TEST(ComponentState, ParametersAreNamedNumbers)
{
    Component component(false, true);
    FloatParameter gain(0.75f);
    IntegerParameter mode(3);
    IntegerParameter untouched(5);
    component.parameters = {{"gain", &gain}, {"mode", &mode}, {"none", nullptr}, {"untouched", &untouched}};
    FAttributes attributes;
    ASSERT_TRUE(saveComponentState(attributes, component.unknown()));
    double stored = 0;
    ASSERT_TRUE(attributes.getFloat("gain", stored));
    EXPECT_EQ(stored, 0.75);
    EXPECT_EQ(attributes.getInt("mode"), 3);
    EXPECT_FALSE(attributes.contains("none"));

    ASSERT_TRUE(attributes.removeAll());
    attributes.setFloat("gain", 0.75);
    attributes.setFloat("mode", 2.9);
    gain.value = 0;
    untouched.value = 6;
    ASSERT_TRUE(loadComponentState(attributes, component.unknown()));
    EXPECT_EQ(gain.value, 0.75f);
    EXPECT_EQ(mode.value, 2);
    EXPECT_EQ(untouched.value, 6) << "no member: left alone";

    attributes.setFloat("mode", 1e12);
    ASSERT_TRUE(loadComponentState(attributes, component.unknown()));
    EXPECT_EQ(mode.value, INT32_MAX);
    for (const auto* counted : {&component.references, &gain.references, &mode.references})
        EXPECT_EQ(*counted, 1);
}

} // namespace
