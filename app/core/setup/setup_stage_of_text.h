#pragma once

#include <QString>

// "setup_stage_of" with the stage number and the stage total filled in.
QString setupStageOfText(long long stageNo, long long total);
