// One user of the user list.
#pragma once

#include <QString>

struct TUserAuthenticationData {
    QString Username;
    QString Password;
};
