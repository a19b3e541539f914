#pragma once

#include <functional>

class ReelmondeApp;

/// What a program adds to the client's start-up: a step on the root before its window loads and one after.
/// The client adds nothing; its test program adds the hook the end-to-end tests drive it by.
struct ClientStartSteps
{
    std::function<void(ReelmondeApp &root)> beforeWindow;
    std::function<void(ReelmondeApp &root)> afterWindow;
};

/// The client's start-up: the command line (help and version answer without a display), the configuration,
/// the video library, the style, the root and its window, then the event loop. Returns the exit code.
int runClient(int argc, char *argv[], const ClientStartSteps &steps = {});
