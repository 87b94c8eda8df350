/*
 * Checks that the acting user of the audit columns follows Global::gLogedUser only after
 * ActingUser::install. It also checks that the system user name is used before install, with no
 * user object, and before any login is written.
 */
#include "shell/functions_util.h"
#include "shell/global.h"
#include "shell/persistsupport.h"
#include "users/actinguser.h"
#include "users/logeduserprops.h"
#include <gtest/gtest.h>

namespace {

class ActingUserTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both globals are reset so that later tests start uninstalled and with no logged-in user.
        Global::gLogedUser.reset();
        PersistSupport::setActingUserSource({});
    }
};

TEST_F(ActingUserTest, AuditColumnsFollowTheLoggedInUserOnceInstalled)
{
    Global::gLogedUser = std::make_shared<LogedUserProps>(QStringLiteral("Kowalska"));
    Global::gLogedUser->setUzytkownik(QStringLiteral("NOWAK"));
    EXPECT_EQ(PersistSupport::actingUser(), Functions::GetWindowsUserName()) << "not installed yet";

    ActingUser::install();
    EXPECT_EQ(PersistSupport::actingUser(), QStringLiteral("NOWAK"));
    Global::gLogedUser->setUzytkownik(QStringLiteral("KOT"));
    // The source reads the object at each call, so a changed login shows at once.
    EXPECT_EQ(PersistSupport::actingUser(), QStringLiteral("KOT")) << "read at each write, not copied";
    Global::gLogedUser = std::make_shared<LogedUserProps>(QStringLiteral("Kowalska"));
    EXPECT_EQ(PersistSupport::actingUser(), QStringLiteral("Kowalska")) << "before the login: the system name taken";
    Global::gLogedUser.reset();
    // No user object: the source gives nothing, and the system user name is used.
    EXPECT_EQ(PersistSupport::actingUser(), Functions::GetWindowsUserName());
}

}  // namespace
