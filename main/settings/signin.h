#pragma once

#include "foundation/app.h"
#include "foundation/colors.h"
#include "foundation/records.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Whether gh is signed in and its token carries the scopes we need, read
// from the merged output of `gh auth status`, and the sign-in command lines.
namespace quill {

// "repo", "notifications", "read:org"; "admin:org" stands in for "read:org".
const QStringList& neededScopes();
QStringList missingScopes(const QSet<QString>& have);

// The command lines typed into a new terminal.
QString installLine(const QString& host);
QString loginLine(const QString& host);
QString refreshLine(const QString& host);
QString billingLine(const QString& host);

// What a label shows.
struct LabelText {
    QString text;
    Opt<SysColor> color{}; // none: leave the label's colour
    Opt<QString> tip{};    // none: leave the tool tip
    bool operator==(const LabelText&) const = default;
};

// With account blocks (gh 2.40 and later: "- Active account: true"), the
// lines of the active one (GitHub's own first); otherwise the output as it is.
QString activeAccount(const QString& output);
// The text after "Token scopes:" without quotes, "" when there is none.
QString tokenScopesText(const QString& output);
// The settings page's scopes label.
LabelText readTokenScopes(bool ok, const QString& output);

struct GhAuth {
    LabelText status;
    LabelText scopes;
    // Whether buttons that add scopes make sense for this token.
    bool scopeButtons = true;
    bool operator==(const GhAuth&) const = default;
};
// The login named by the output, if any.
Opt<QString> ghLogin(const QString& output);
// False when the active account is named but its token lists no scopes (a
// fine-grained token): neither missing scopes nor scope buttons then.
bool scopesReadable(const QString& output);
// The first-run page's two labels.
GhAuth readGhAuth(bool ok, const QString& output);

} // namespace quill
