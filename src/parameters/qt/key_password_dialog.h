#pragma once
// TKeyPassword, the password dialog in which the operator enters the four hexadecimal digits of a level
// key. It stays on top, centred on the monitor window, and shows every character as "*"; a character
// outside 0-9 and A-F empties the box at once. OK (enabled at four characters) or Enter closes it with the
// entry; Cancel, Escape or the window's close button close it empty. The box is emptied once the entry is
// handed on, so the key stays nowhere.
#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace tx {

class TKeyPassword : public QDialog {
    Q_OBJECT
public:
    explicit TKeyPassword(QWidget* parent = nullptr);

    // Called once per closing with what the box holds then (empty after Cancel).
    void SetClosedHandler(std::function<void(const std::string& text)> handler) { closed_ = std::move(handler); }
    // Shows the dialog empty, centred on `over`'s window, with the focus in its box.
    void Open(QWidget* over);

    QLineEdit* PassEdit1() const { return passEdit1_; }
    QPushButton* PassBt() const { return passBt_; }
    QPushButton* CancelBt() const { return cancelBt_; }

    void done(int result) override;
    void reject() override;  // Cancel, Escape, the close button: the entry is dropped

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PassEdit1Change();

    QLineEdit* passEdit1_ = nullptr;
    QPushButton* passBt_ = nullptr;
    QPushButton* cancelBt_ = nullptr;
    std::function<void(const std::string&)> closed_;
};

}  // namespace tx
