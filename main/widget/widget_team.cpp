/*
 * Forwards each of these Widget methods to the free function of the same name, passing the widget
 * as first argument.
 */
#include "team/forms.h"
#include "team/profilesheet.h"
#include "widget/widget.h"

namespace quill {

void Widget::showProfile(const QString& login) {
    // The quill:: qualifier is needed here and below: unqualified, the name would find this
    // one-argument member first and the call would not compile.
    quill::showProfile(this, login);
}

void Widget::inviteForm(const Opt<QString>& login, const Opt<QString>& repo) {
    quill::inviteForm(this, login, repo);
}

void Widget::assignForm(const Opt<QString>& login, const Opt<QString>& repo) {
    quill::assignForm(this, login, repo);
}

void Widget::branchForm(const QString& login) {
    quill::branchForm(this, login);
}

void Widget::permForm(const QString& login) {
    quill::permForm(this, login);
}

void Widget::removeForm(const QString& login) {
    quill::removeForm(this, login);
}

void Widget::cancelInviteForm(const QString& login) {
    quill::cancelInviteForm(this, login);
}

Opt<MenuEntry> Widget::assignMenu(const QString& url, const Opt<QString>& title) {
    return quill::assignMenu(this, url, title);
}

} // namespace quill
