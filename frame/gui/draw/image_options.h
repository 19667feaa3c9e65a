#pragma once
// UImageOptionsDialog: the "Image Options" dialog in which a graphic file handler's writing options are edited
// before a bitmap is saved: the handler's options view above an OK button, laid out with the dialog scheme's
// margins. What shows it modally is a driver (the window layer's, or a scripted one in tests); without a driver
// the dialog ends cancelled and nothing is written.

#include "frame/base/object.h"

#include <cstdint>

class UControl;
class UScheme;
class UView;

class UImageOptionsDialog : public CmObject
{
public:
    // Results.
    enum : int32_t
    {
        kCancelled = 0,
        kConfirmed = 1,
    };
    // Tags of the values that end the dialog: the OK button's confirms, a cancel (Escape) cancels.
    static constexpr int32_t kOkTag = 1;
    static constexpr int32_t kCancelTag = -1;

    // What runs the dialog: shows it and returns once it has been closed (or gives up, leaving it open).
    class Driver
    {
    public:
        virtual ~Driver() = default;
        virtual void run(UImageOptionsDialog& dialog) = 0;
    };
    // Installs driver (null: none); answers the one it replaces.
    static Driver* setDriver(Driver* driver);

    // Takes over the caller's reference to the options view; titled with the translation of "Image Options".
    explicit UImageOptionsDialog(UView* optionsView);
    UImageOptionsDialog(const UImageOptionsDialog&) = delete;
    UImageOptionsDialog& operator=(const UImageOptionsDialog&) = delete;
    ~UImageOptionsDialog() override;

    // Runs modally; the result (cancelled unless confirmed).
    int32_t runModal();
    // Ends the modal run with the result as it stands: the close box and Escape.
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    int32_t getResult() const { return result_; }
    // A value with tag kOkTag confirms and closes, one with kCancelTag cancels and closes; others are ignored.
    void update(CmObject* sender, int32_t code) override;

    const char* getTitle() const;
    // The dialog's whole area (0, 0, width, height) with the options view and the OK button as children.
    UView* getView() const { return view_; }
    UView* getOptionsView() const { return optionsView_; }
    UControl* getOkButton() const { return okButton_; }

    // The scheme of views that are not in a window yet: preferred when set, else the default scheme, else the
    // built-in colours, fonts and metrics.
    static UScheme& schemeOr(UScheme* preferred);

private:
    UView* view_;
    UView* optionsView_;
    UControl* okButton_ = nullptr;
    int32_t result_ = kCancelled;
    bool open_ = false;
};
