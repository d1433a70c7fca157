/*
 * Both slots have empty bodies, so calling them changes nothing.
 */
#include "View/Shell/ValidatePhononBackend.h"

ValidatePhononBackend::ValidatePhononBackend(QObject* parent) : QObject(parent)
{
}

void ValidatePhononBackend::RunTest()
{
}

void ValidatePhononBackend::ReleaseResources()
{
}
