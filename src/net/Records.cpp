/*
 * Defines the two shared records, zeroed before any dynamic initialisation runs.
 */
#include "net/Records.h"

constinit PlayerRecord ChosenPlayer;
constinit SessionRecord ChosenSession;
