/*
 * Takes the scoped controller once, when the page state is made.
 */
#include "features/sales/pos_page_state.h"

PosPageState::PosPageState(QObject *parent) : QObject(parent), m_controller(PosController::scoped()) {}
