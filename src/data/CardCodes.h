#pragma once

// The per-card-type code written to every card of that type. 0 means a database failure;
// the issuing windows refuse to issue with it.
int GetCardCode(int cardType);
int NewCardCode(int cardType);
