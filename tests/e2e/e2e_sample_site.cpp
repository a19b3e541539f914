/*
 * Brings up the site double and its media servers, points this process's AppState at them and
 * clears the stored token, which the destructor clears again.
 */
#include "e2e_sample_site.h"

#include "core/app_state.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/sample_media_servers.h"
#include "generated/s.h"
#include "support/task_wait.h"

using namespace Qt::StringLiterals;

E2eSampleSite::E2eSampleSite() = default;

E2eSampleSite::~E2eSampleSite()
{
    // No state means start() gave up before it touched the secure store.
    if (_state)
        awaitTask(ReelmondeSecureStorage().removeToken());
}

bool E2eSampleSite::start()
{
    if (!_site.listen() || !_world.install(_site))
        return false;
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = _site.origin();
    _state = std::make_unique<AppState>(config);
    awaitTask(ReelmondeSecureStorage().removeToken());
    S::load(u"en"_s);
    return true;
}

bool E2eSampleSite::startWithSampleFilm(QString *error)
{
    if (!start()) {
        *error = u"the sample site or a media server cannot listen"_s;
        return false;
    }
    if (!_world.mediaServers.serveSampleFilm(SampleMediaServers::defaultFilmCache(), error))
        return false;
    // Stays set in this process, and a child process started later inherits it by default.
    qputenv("REELMONDE_AUDIO_OUTPUT", "null");
    return true;
}
