#pragma once
// The text model behind the edit control: code points with an anchor and a caret, one level of undo, word and
// line-break steps, and the conversions between the control's UTF-8 edge and its code points.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform
{

// Decodes UTF-8; every ill-formed sequence becomes one U+FFFD. With stopAtNul the text ends at the first NUL.
std::u32string decodeUtf8(std::string_view bytes, bool stopAtNul = false);
std::string encodeUtf8(std::u32string_view text);
// Number of bytes encodeUtf8 would produce.
size_t utf8Length(std::u32string_view text);

// Multi-line text keeps every line break as CR LF: a lone CR, a lone LF and CR LF all become CR LF.
std::u32string toCrLf(std::u32string_view text);

class EditText
{
public:
    explicit EditText(bool multiLine = false) : multiLine_(multiLine) {}

    const std::u32string& text() const { return text_; }
    size_t length() const { return text_.size(); }
    bool isMultiLine() const { return multiLine_; }

    // Replaces the whole text (multi-line: line breaks become CR LF); the selection is kept where it still fits and
    // the undo record is dropped.
    void setText(std::u32string text);

    size_t anchor() const { return anchor_; }
    size_t caret() const { return caret_; }
    size_t selectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t selectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool hasSelection() const { return anchor_ != caret_; }
    std::u32string selectedText() const;
    // Positions are clamped to the text and never fall between the CR and LF of a line break.
    void select(size_t anchor, size_t caret);

    // Replaces the selection and leaves the caret after the new text. Typing continues the previous record when it
    // goes on where that one ended, so a run of typed characters is undone at once. Without canUndo the undo record
    // is dropped. Answers whether the text changed.
    bool replaceSelection(std::u32string_view replacement, bool typing = false, bool canUndo = true);
    // Swaps the text back to the state before the last change; undoing twice restores the change.
    bool undo();
    bool canUndo() const { return undo_.valid; }
    void clearUndo() { undo_ = {}; }

    // The neighbouring caret positions; a CR LF counts as one step.
    size_t previousPosition(size_t position) const;
    size_t nextPosition(size_t position) const;
    // Word steps of the platform: to the start of the previous word, and past the spaces after the next word.
    size_t previousWordStart(size_t position) const;
    size_t nextWordStart(size_t position) const;
    // The run of word characters (or of spaces) around a position, for double clicks.
    void wordAt(size_t position, size_t& start, size_t& end) const;

private:
    size_t clampPosition(size_t position) const;

    struct UndoRecord
    {
        bool valid = false;
        bool typing = false;
        size_t position = 0;
        std::u32string removed;
        size_t insertedLength = 0;
    };

    bool multiLine_;
    std::u32string text_;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    UndoRecord undo_;
};

} // namespace platform
