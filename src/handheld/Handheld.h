#pragma once

// The handheld lock programmer, as the rest of the program sees it. Only the start-up
// configuration call lives here for now; the programmer window adds the rest.
class Handheld
{
public:
    virtual ~Handheld() = default;
    virtual void SetPDAGuestAdress(int address) = 0;
};

// A programmer with no device: calls do nothing.
class NullHandheld : public Handheld
{
public:
    void SetPDAGuestAdress(int) override {}
};

namespace HandheldDetail {
inline Handheld*& current()
{
    static NullHandheld inert;
    static Handheld* device = &inert;
    return device;
}
} // namespace HandheldDetail

// The programmer the program talks to; an inert one until a device is installed.
inline Handheld& TheHandheld()
{
    return *HandheldDetail::current();
}
// Takes no ownership; nullptr restores the inert one.
inline void SetTheHandheld(Handheld* handheld)
{
    static NullHandheld inert;
    HandheldDetail::current() = handheld ? handheld : &inert;
}
