// The name entry for a new record holder.
#pragma once

class NameEntryScreen {};
