#pragma once

#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"

#include <QUrl>

#include <memory>

class AppState;

/// What an end-to-end walk stands on: the whole sample site on a site double of its own, this process's state
/// pointed at it (for the texts and the secure store the walk reads, in English), and no member's token in the
/// session's secure store before the walk or after it.
class E2eSampleSite
{
public:
    E2eSampleSite();
    ~E2eSampleSite();
    E2eSampleSite(const E2eSampleSite &) = delete;
    E2eSampleSite &operator=(const E2eSampleSite &) = delete;

    /// Starts the site double and the media servers; false when one of them cannot listen.
    bool start();
    /// Starts them with the sample film on the home media server, for walks that play it; the client they
    /// start plays without a sound device. False, with `error` set, when the film cannot be made.
    bool startWithSampleFilm(QString *error);

    SiteDouble &site() { return _site; }
    SampleSiteWorld &world() { return _world; }
    QUrl origin() const { return _site.origin(); }
    AppState &state() { return *_state; }

private:
    SiteDouble _site;
    SampleSiteWorld _world;
    std::unique_ptr<AppState> _state;
};
